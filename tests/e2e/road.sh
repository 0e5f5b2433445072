#!/usr/bin/env bash
# A road's vertical curve by the VIP, end to end. The headless front end,
# natively: the worked example's report (L and R, grades, M, the BVC, EVC and
# high point by station and elevation, the standard's verdict), the same
# reply by --vcl and by --vcr, the settings' road lines, the labels read back
# with exchange_dump (each text with its value, no two boxes overlapping, for
# a crest and a sag), refusals with code 1 and usage errors with code 2, with
# nothing written. Then the dialog under Wine: the road's values stored, OK
# writes what parabola_cli writes; switching to the VIP shows the road's
# panel, its readout and the labels in the preview; a refused triple greys
# OK; at 96 and 144 DPI no text is cut and no controls overlap. Screenshots
# are kept in build/e2e-road.
#
#   tests/e2e/road.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=road
source "$root/tests/report.sh"
artifacts_name=e2e-road
source "$root/tests/e2e/dialog_builds.sh" "$@"
dump="$native_build/tools/exchange_dump"
require_files "$cli" "$dump"
# The front end's folders; the dialog's part has a scratch folder of its own.
new_scratch
at_exit "rm -rf '$scratch'"

# The worked example at real size on a layer group of scale 1:1000, heights
# ten times: the VIP at station 160 m and elevation 51.2 m, grades of +2 %
# and -3 % through points at stations 40 and 280 (x is the station in
# millimetres, y the elevation in tenths of a millimetre).
crest=$'hs 1000 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhp1 160000 512000\r\nhp2 40000 488000\r\nhp3 280000 476000\r\nlg0\r\nly2\r\nlc3\r\nlt4\r\n'
crest_options=(--points vip --vcl 120 --exaggeration 10 --station 160 --elevation 51.2 --speed 60 --labels)
# A sag at paper size on a layer group of scale 1:500, heights five times:
# grades of -4 % and +4 % meeting at No.5+5 (105 m), elevation 20 m, R = 700.
sag=$'bz\r\nhs 500 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhp1 210 200\r\nhp2 90 224\r\nhp3 330 224\r\nlg0\r\nly2\r\nlc3\r\nlt4\r\n'
sag_options=(--points vip --vcr 700 --exaggeration 5 --station 105 --elevation 20 --pegs --speed 50 --labels)

source "$root/tests/e2e/front_end.sh"
# The texts of a reply read back with exchange_dump: each expected text is
# there, and no two boxes overlap, a box being as wide as the text type's
# width makes the characters (a half-width one half of it) and as high as
# its height, both times the scale at real size.
expect_labels() {  # reply, scale (1 at paper size), what, texts...
  local reply=$1 scale=$2 what=$3 said
  shift 3
  bounded 60 "exchange_dump" "$dump" "$reply" >"$scratch/dump.json" 2>&1
  if said=$(python3 - "$scratch/dump.json" "$scale" "$@" <<'PY' 2>&1
import json, sys
dump, scale, wanted = json.load(open(sys.argv[1], encoding="utf-8")), float(sys.argv[2]), sys.argv[3:]
texts = [e for e in dump["entities"] if e["kind"] == 4]
def width(t):
    n = len(t["st"])
    units = sum(0.5 if ord(c) < 0x80 or 0xFF61 <= ord(c) <= 0xFF9F else 1 for c in t["st"])
    return (units * t["mw"] + max(n - 1, 0) * t["md"]) * scale
boxes = [(t["x1"], t["y1"], t["x1"] + width(t), t["y1"] + t["mh"] * scale, t["st"]) for t in texts]
problems = [f"no text {w!r}" for w in wanted if w not in [b[4] for b in boxes]]
for i, a in enumerate(boxes):
    for b in boxes[i + 1:]:
        if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
            problems.append(f"{a[4]!r} and {b[4]!r} overlap")
if problems:
    sys.exit("; ".join(problems))
print(len(boxes))
PY
  ); then
    pass "$what: the $said texts read back hold every value, none overlapping another"
  else
    fail "$what: $said"
  fi
}

echo "== the headless front end by the VIP"
dir="$scratch/crest"
lay_host "$dir" "$crest"
run "${crest_options[@]}" --report "$dir" 12 1 100
expect_report "the worked example" "vcl 120.000" "vcr 2400" "grade_in +2.000" "grade_out -3.000" "m 0.750" \
  "curve crest" "bvc_station 100.000" "bvc_elevation 50.000" "vip_station 160.000" "vip_elevation 51.200" \
  "evc_station 220.000" "evc_elevation 49.400" "high_station 148.000" "high_elevation 50.480" "beyond 0" \
  "speed 60" "smallest_radius 1400" "radius ok" "smallest_length 50" "length ok"
expect_nothing_written "$dir" "--report"

run "${crest_options[@]}" "$dir" 12 1 100
cp "$dir/JWC_TEMP.TXT" "$scratch/by-length.txt"
stored=$(sed -n '6p;9,16p' "$dir/parabola.dat" | tr -d '\r' | tr '\n' ' ')
[ "$code" -eq 0 ] && [ "$stored" = "3 0 120 10 1 160 51.2 0 60 " ] &&
  pass "OK by the VIP stores the meaning and the road's lines ($stored)" ||
  fail "OK by the VIP: code $code, stored \"$stored\""
expect_labels "$dir/JWC_TEMP.TXT" 1000 "the worked example's labels" VIP "STA 160.000" "EL 51.200" \
  "VCL=120.000" "VCR=2400" "M=0.750" "i=+2.000%" "i=-3.000%" BVC "STA 100.000" "EL 50.000" EVC \
  "STA 220.000" "EL 49.400" "最高点" "STA 148.000" "EL 50.480"
lay_host "$dir" "$crest"
run --points vip --vcr 2400 --exaggeration 10 --station 160 --elevation 51.2 --speed 60 --labels "$dir" 12 1 100
cmp -s "$dir/JWC_TEMP.TXT" "$scratch/by-length.txt" && pass "--vcr 2400 writes what --vcl 120 writes" ||
  fail "--vcr 2400 and --vcl 120 differ (code $code)"

dir="$scratch/sag"
lay_host "$dir" "$sag"
run "${sag_options[@]}" --report "$dir" 8 1 100
expect_report "a sag on paper" "vcl 56.000" "vcr 700" "grade_in -4.000" "grade_out +4.000" "m 0.560" \
  "curve sag" "bvc_station 77.000" "evc_station 133.000" "low_station 105.000" "low_elevation 20.560" \
  "smallest_radius 700" "radius ok" "length ok"
run "${sag_options[@]}" "$dir" 8 1 100
expect_labels "$dir/JWC_TEMP.TXT" 1 "the sag's labels" VIP "No.5+5.000" "VCL=56.000" "VCR=700" "M=0.560" \
  "i=-4.000%" "i=+4.000%" BVC "No.3+17.000" EVC "No.6+13.000" "最低点" "EL 20.560"

# Refused: code 1, the reason, nothing written.
upright=$'hp1 160000 512000\r\nhp2 160000 488000\r\nhp3 280000 476000\r\n'
one_side=$'hp1 160000 512000\r\nhp2 200000 488000\r\nhp3 280000 476000\r\n'
equal=$'hp1 160000 512000\r\nhp2 40000 488000\r\nhp3 280000 536000\r\n'
while IFS='|' read -r what host options reason; do
  dir="$scratch/refused"
  lay_host "$dir" "${!host}"
  # shellcheck disable=SC2086
  run --points vip $options "$dir" 12 1 100
  if [ "$code" -eq 1 ] && grep -q "$reason" "$scratch/err"; then
    pass "$what: code 1 and the reason ($(head -c 90 "$scratch/err"))"
  else
    fail "$what: code $code, said: $(head -c 200 "$scratch/err")"
  fi
  expect_nothing_written "$dir" "$what"
done <<'CASES'
a length of 0|crest|--vcl 0|length or radius
a negative radius|crest|--vcr -5|length or radius
an exaggeration of 0|crest|--vcl 120 --exaggeration 0|exaggeration
an upright grade line|upright|--vcl 120|upright
both points on one side|one_side|--vcl 120|before and after
equal grades|equal|--vcl 120|grades are equal
CASES

# Usage errors: code 2, nothing written.
while IFS='|' read -r what options; do
  dir="$scratch/usage"
  lay_host "$dir" "$crest"
  # shellcheck disable=SC2086
  run $options "$dir" 12 1 100
  [ "$code" -eq 2 ] && pass "$what is a usage error" || fail "$what: code $code, said: $(head -c 200 "$scratch/err")"
  expect_nothing_written "$dir" "$what"
done <<'CASES'
a length that is no number|--points vip --vcl abc
no length or radius|--points vip
both a length and a radius|--points vip --vcl 120 --vcr 2400
a road option without the VIP|--points tangents --vcl 120
a speed not in the table|--points vip --vcl 120 --speed 55
a station that is no number|--points vip --vcl 120 --station 1,5
CASES

echo "== the VIP in the dialog under Wine"
if [ ! -f "$exe" ] || [ ! -f "$reader" ]; then
  skip "the dialog's build is missing ($exe)"
  finish
fi
source "$root/tests/e2e/lib.sh"
at_exit 'set_dpi 96'
# The stored settings: the window at 100, 120, 12 divisions, the auxiliary
# lines, then the meaning and the road's lines after the way and tolerance.
settings() {  # meaning index
  printf '100\r\n120\r\n12\r\n1\r\n20\r\n%s\r\n0\r\n0.01\r\n0\r\n120\r\n10\r\n1\r\n160\r\n51.2\r\n0\r\n60\r\n' "$1"
}
lay_road() {  # folder, host, meaning index
  lay_folder "$1" "$2"
  settings "$3" >"$1/parabola.dat"
  cp "$1/JWC_TEMP.TXT" "$1.host"
  cp "$1/parabola.dat" "$1.settings"
}
client_height() { awk '$1 == "client" { print $5 }' "$scratch/window.txt"; }

for dpi in 96 144; do
  set_dpi "$dpi"
  dir="$scratch/stored-$dpi"
  lay_road "$dir" "$crest" 3
  if start_dialog "$dir" && read_dialog "$dpi"; then
    readout=$(control 117 8)
    [ "$(control 110 8)" = 120 ] && [[ $readout == "VCL=120.000 VCR=2400 M=0.750 凸形"* ]] &&
      [[ $readout == *"最高点 STA 148.000 EL 50.480"* ]] && [[ $readout == *"R=2400 ≧ 1400（凸形・60km/h）"* ]] &&
      pass "$dpi DPI: the road's boxes hold the stored values and the readout the curve's ($readout)" ||
      fail "$dpi DPI: the length box '$(control 110 8)', the readout '$readout'"
    read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
    shoot "$artifacts/road-$dpi.png" "$cl" "$ct" "$cw" "$ch"
    shoot "$artifacts/road-preview-$dpi.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
    expect_layout "$dpi" "$dpi DPI, the VIP"
    if [ "$dpi" = 96 ]; then
      expected=$(front_end_reply "$dir" "${crest_options[@]}" -- 12 1 20)
      press_and_end "stored VIP: OK" Return
      same_file "$dir/JWC_TEMP.TXT" "$expected" "stored VIP: OK writes what parabola_cli writes"
      same_file "$dir/parabola.dat" "${expected%/*}/parabola.dat" "stored VIP: OK stores what parabola_cli stores"
    else
      press_and_end "stored VIP at $dpi DPI: Esc" Escape
    fi
  else
    fail "$dpi DPI: the dialog did not show"
  fi
done
set_dpi 96

# Switching to the VIP by keyboard: the form grows by the road's panel, the
# readout and the preview change.
dir="$scratch/switch"
lay_road "$dir" "$crest" 1
if start_dialog "$dir" && read_dialog; then
  before=$(client_height)
  shoot "$artifacts/switch-before.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  keys alt+p Down Down
  deadline=$((SECONDS + 10))
  while read_dialog && [ "$(control 106 8)" != "勾配変化点（VIP）" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  after=$(client_height)
  shoot "$artifacts/switch-after.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  [ "$after" -gt "$before" ] && [ -n "$(control 117 8)" ] &&
    pass "switching to the VIP shows the road's panel ($before to $after pixels high) and its readout" ||
    fail "switching to the VIP: the client area $before to $after high, the readout '$(control 117 8)'"
  expect_change "$artifacts/switch-before.png" "$artifacts/switch-after.png" "switching to the VIP redraws the preview"
  press_and_end "switched: Esc" Escape
  expect_files_kept "switched, then Esc" "$dir"
else
  fail "switching: the dialog did not show"
fi

# A refused triple: OK greyed, Enter does nothing, Esc closes, nothing written.
dir="$scratch/refused-dialog"
lay_road "$dir" "$one_side" 3
if start_dialog "$dir" && read_dialog; then
  [ "$(control 1 9)" = 0 ] && pass "both points on one side: OK is greyed" || fail "both points on one side: OK is enabled"
  shoot "$artifacts/road-refused.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  expect_refusal_holds "both points on one side" "$dir"
else
  fail "refused: the dialog did not show"
fi

finish
