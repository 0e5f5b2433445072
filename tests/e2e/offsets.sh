#!/usr/bin/env bash
# The curve's offsets, focus and lengths, end to end. The headless front end,
# natively: the worked example (an arch of span 30 m and rise 6 m, 0.8 m
# thick outside) reports its focal length, radius at the crown, lengths and
# the counts of lines and arcs at 1 mm; OK writes the curve, both offsets,
# the closing lines, the focus, directrix and axis and the labels, read back
# with exchange_dump and drawn by exchange_svg; the settings' offset lines;
# an inside offset reaching the radius at the crown is refused with code 1,
# usage errors with code 2, nothing written. Then the dialog under Wine: the
# offsets stored, OK writes what parabola_cli writes; the shape's readout and
# the layout at 96 and 144 DPI; typing an inside offset past the radius greys
# OK. Screenshots are kept in build/e2e-offsets.
#
#   tests/e2e/offsets.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=offsets
source "$root/tests/report.sh"
artifacts_name=e2e-offsets
source "$root/tests/e2e/dialog_builds.sh" "$@"
dump="$native_build/tools/exchange_dump"
svg_tool="$native_build/tools/exchange_svg"
require_files "$cli" "$dump" "$svg_tool"
new_scratch
at_exit "rm -rf '$scratch'"

# The arch at real size in millimetres: its crown, then its springings.
arch=$'hp1 0 6000\r\nhp2 -15000 0\r\nhp3 15000 0\r\nlg0\r\nly2\r\nlc3\r\nlt4\r\n'

source "$root/tests/e2e/front_end.sh"

echo "== the worked example by the headless front end"
dir="$scratch/arch"
# f = 30²/(16·6) m; the lengths 2·s(15 m), s(x) = (x/2)√(1 + x²/4f²) + f·asinh(x/2f),
# the extrados 0.8 m × 2·atan(15/18.75) longer.
shape=("focal_length 9375.000" "vertex_x 0.000" "vertex_y 6000.000" "focus_x 0.000" "focus_y -3375.000"
  "vertex_radius 18750.000" "curve_length 32946.903" "outside_length 34026.488")
for way in fewest arcs; do
  lay_host "$dir" "$arch"
  run --points through --report "--$way" 1 --offset 800 --side outside --close --focus "$dir" 1 2000
  word=$([ "$way" = arcs ] && echo arcs || echo lines)
  count=$(sed -n "s/^$word //p" <<<"$out")
  outside=$(sed -n "s/^${word}_outside //p" <<<"$out")
  deviation=$(sed -n 's/^deviation_outside //p' <<<"$out")
  expect_report "--$way 1, 0.8 m outside" "${shape[@]}"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0 && d <= 1) }' &&
    pass "--$way 1: the intrados in $count $word, the extrados in $outside, within $deviation" ||
    fail "--$way 1: the extrados' deviation '$deviation'"
  expect_nothing_written "$dir" "--report --$way"
  declare "count_$way=$count" "outside_$way=$outside"
done
[ "${outside_arcs:-99}" -lt "${outside_fewest:-0}" ] &&
  pass "the extrados takes ${outside_arcs} arcs for ${outside_fewest} lines" ||
  fail "the extrados: ${outside_arcs:-?} arcs, ${outside_fewest:-?} lines"

# OK by tangent arcs with both offsets, the closing lines, the focus and the
# labels: every entity read back.
lay_host "$dir" "$arch"
run --points through --report --arcs 1 --offset 800 --side both "$dir" 1 2000
inside=$(sed -n 's/^arcs_inside //p' <<<"$out")
run --points through --arcs 1 --offset 800 --side both --close --focus --labels "$dir" 0 2000
stored=$(sed -n '17,20p' "$dir/parabola.dat" | tr -d '\r' | tr '\n' ' ')
[ "$code" -eq 0 ] && [ "$stored" = "800 2 1 1 " ] && pass "OK stores the offset's lines ($stored)" ||
  fail "OK: code $code, stored \"$stored\""
bounded 60 "exchange_dump" "$dump" "$dir/JWC_TEMP.TXT" >"$scratch/dump.json" 2>&1
if said=$(python3 - "$scratch/dump.json" "${count_arcs:-0}" "${outside_arcs:-0}" "${inside:-0}" <<'PY' 2>&1
import json, math, sys
dump = json.load(open(sys.argv[1], encoding="utf-8"))
curve, outside, inside = map(int, sys.argv[2:5])
entities = dump["entities"]
arcs = [e for e in entities if e["kind"] == 3]
lines = [e for e in entities if e["kind"] == 1]
texts = [e["st"] for e in entities if e["kind"] == 4]
problems = []
if len(arcs) != curve + outside + inside:
    problems.append(f"{len(arcs)} arcs for {curve} + {outside} + {inside}")
# Each arc on the curve, the extrados (radius + 800) or the intrados
# (radius − 800) as its centre's distance from the parabola's axis says.
aux = [l for l in lines if l["att"]["Col"] == 9]
closing = [l for l in lines if l["att"]["Col"] != 9]
if len(aux) != 4:
    problems.append(f"{len(aux)} auxiliary lines, not the axis, the cross's two arms and the directrix")
# The directrix y = 6000 + 9375 across the axis, the cross on the focus.
if not any(abs(l["y1"] - 15375) < 1e-6 and abs(l["y2"] - 15375) < 1e-6 and abs(l["x1"] + l["x2"]) < 1e-6 for l in aux):
    problems.append("no directrix at y = 15375")
if sum(1 for l in aux if abs((l["x1"] + l["x2"]) / 2) < 1e-6 and abs((l["y1"] + l["y2"]) / 2 + 3375) < 1e-6) < 2:
    problems.append("no cross on the focus (0, -3375)")
# The springing lines: across each end from the intrados to the extrados,
# 1600 long, on the end's normal.
if len(closing) != 2 or any(abs(math.hypot(l["x2"] - l["x1"], l["y2"] - l["y1"]) - 1600) > 1e-6 for l in closing):
    problems.append(f"closing lines {closing}")
for want in ("f=9375.000", "頂点 (0.000, 6000.000)", "焦点 (0.000, -3375.000)", "ρ=18750.000（頂点）",
             "L=32946.903（曲線）", "L=34026.488（外側）", "L=31867.317（内側）"):
    if want not in texts:
        problems.append(f"no label {want!r}")
if problems:
    sys.exit("; ".join(problems))
print(f"{len(arcs)} arcs, {len(lines)} lines, {len(texts)} labels")
PY
); then
  pass "the reply read back: $said"
else
  fail "the reply read back: $said"
fi
bounded 60 "exchange_svg" "$svg_tool" "$dir/JWC_TEMP.TXT" "$scratch/arch.svg" >/dev/null 2>&1
drawn=$(grep -oE 'class="arc[" ]' "$scratch/arch.svg" | wc -l)
cp "$scratch/arch.svg" "$artifacts/arch.svg" 2>/dev/null
[ "$drawn" -eq $(( ${count_arcs:-0} + ${outside_arcs:-0} + ${inside:-0} )) ] &&
  pass "exchange_svg draws the reply's $drawn arcs" || fail "exchange_svg draws $drawn arcs"

# Refused: code 1 with the reason and the radius, nothing written.
lay_host "$dir" "$arch"
run --points through --fewest 1 --offset 18750 --side inside "$dir" 1 2000
[ "$code" -eq 1 ] && grep -q "smallest radius of curvature on the span, 18750.000" "$scratch/err" &&
  pass "an inside offset of the radius at the crown: code 1 and the reason ($(head -c 120 "$scratch/err"))" ||
  fail "an inside offset of the radius at the crown: code $code, said: $(head -c 200 "$scratch/err")"
expect_nothing_written "$dir" "the refused inside offset"
lay_host "$dir" "$arch"
run --points through --offset 18749 --side inside "$dir" 12 1 2000
[ "$code" -eq 0 ] && pass "an inside offset just below the radius at the crown is drawn" ||
  fail "an inside offset just below the radius: code $code"

# Usage errors: code 2, nothing written.
while IFS='|' read -r what options; do
  lay_host "$dir" "$arch"
  # shellcheck disable=SC2086
  run --points through $options "$dir" 12 1 100
  [ "$code" -eq 2 ] && pass "$what is a usage error" || fail "$what: code $code, said: $(head -c 200 "$scratch/err")"
  expect_nothing_written "$dir" "$what"
done <<'CASES'
an offset that is no number|--offset abc
an offset of 0|--offset 0
a negative offset|--offset -800
no offset after --offset|--offset
a side that is none of the three|--offset 800 --side sideways
a side without an offset|--side inside
closing lines without an offset|--close
a repeated offset|--offset 800 --offset 900
a repeated focus|--focus --focus
CASES

echo "== the offsets in the dialog under Wine"
if [ ! -f "$exe" ] || [ ! -f "$reader" ]; then
  skip "the dialog's build is missing ($exe)"
  finish
fi
source "$root/tests/e2e/lib.sh"
at_exit 'set_dpi 96'
# The stored settings: through a point, by tangent arcs within 1 mm, the
# auxiliary lines 2000 long, the labels; both offsets of 800, the closing
# lines and the focus.
settings() {
  printf '100\r\n120\r\n12\r\n1\r\n2000\r\n2\r\n2\r\n1\r\n0\r\n100\r\n1\r\n1\r\n\r\n\r\n0\r\n0\r\n800\r\n2\r\n1\r\n1\r\n'
}
lay_arch() {  # folder
  lay_folder "$1" "$arch"
  settings >"$1/parabola.dat"
  cp "$1/JWC_TEMP.TXT" "$1.host"
  cp "$1/parabola.dat" "$1.settings"
}
for dpi in 96 144; do
  set_dpi "$dpi"
  dir="$scratch/stored-$dpi"
  lay_arch "$dir"
  if start_dialog "$dir" && read_dialog "$dpi"; then
    readout=$(control 122 8)
    [ "$(control 118 8)" = 800 ] && [ "$(control 119 8)" = "両側" ] &&
      [ "$readout" = "f=9375.000　ρ=18750.000（頂点） | 頂点 (0.000, 6000.000)　焦点 (0.000, -3375.000) | L=32946.903（曲線）　L=34026.488（外側）　L=31867.317（内側）" ] &&
      pass "$dpi DPI: the offset's boxes hold the stored values and the readout the shape's ($readout)" ||
      fail "$dpi DPI: the offset box '$(control 118 8)', the side '$(control 119 8)', the readout '$readout'"
    read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
    shoot "$artifacts/offsets-$dpi.png" "$cl" "$ct" "$cw" "$ch"
    shoot "$artifacts/offsets-preview-$dpi.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
    expect_layout "$dpi" "$dpi DPI, the offsets"
    if [ "$dpi" = 96 ]; then
      expected=$(front_end_reply "$dir" --points through --arcs 1 --offset 800 --side both --close --focus --labels \
        -- 1 2000)
      press_and_end "stored offsets: OK" Return
      same_file "$dir/JWC_TEMP.TXT" "$expected" "stored offsets: OK writes what parabola_cli writes"
      same_file "$dir/parabola.dat" "${expected%/*}/parabola.dat" "stored offsets: OK stores what parabola_cli stores"
    else
      press_and_end "stored offsets at $dpi DPI: Esc" Escape
    fi
  else
    fail "$dpi DPI: the dialog did not show"
  fi
done
set_dpi 96

# Typing an inside offset past the radius at the crown: OK greyed, the
# preview says why; Enter does nothing, Esc closes, nothing written.
dir="$scratch/typed"
lay_arch "$dir"
if start_dialog "$dir" && read_dialog; then
  shoot "$artifacts/typed-before.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  keys alt+o
  clear_box
  type_text 20000
  deadline=$((SECONDS + 10))
  while read_dialog && [ "$(control 1 9)" != 0 ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  shoot "$artifacts/offsets-refused.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  [ "$(control 1 9)" = 0 ] && [ -z "$(control 122 8)" ] &&
    pass "typing an inside offset of 20000: OK is greyed, the readout empty" ||
    fail "typing an inside offset of 20000: OK enabled is $(control 1 9), the readout '$(control 122 8)'"
  expect_change "$artifacts/typed-before.png" "$artifacts/offsets-refused.png" "the preview says why instead"
  expect_refusal_holds "refused offset" "$dir"
else
  fail "typed: the dialog did not show"
fi

finish
