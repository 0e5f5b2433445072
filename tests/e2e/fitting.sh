#!/usr/bin/env bash
# End-to-end tests of the ways of making the curve in the dialog under Wine on
# a virtual display: for each stored way (divisions, the fewest lines, tangent
# arcs) the boxes it uses are enabled and the others greyed, the readout is
# the headless front end's report and OK writes what the front end writes
# with --fewest or --arcs; the way chosen by keyboard (Alt+W, then Down) and
# a tolerance typed (Alt+T) change the readout and the picture, and OK writes
# what the front end writes for them; a tolerance that cannot be held greys
# OK and says so, and Esc closes without writing. At 96 and 144 DPI no text
# is cut and no controls overlap. Screenshots of the dialog with arcs at both
# DPIs are kept in build/e2e-fitting.
#
#   tests/e2e/fitting.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=fitting
source "$root/tests/report.sh"
artifacts_name=e2e-fitting
source "$root/tests/e2e/dialog_builds.sh" "$@"
require_files "$exe" "$reader" "$cli"
# A screen large enough for the window at 144 DPI.
virtual_display_size=1600x1000x24
source "$root/tests/e2e/lib.sh"
at_exit 'set_dpi 96'

# The ways in the order of the list (the settings file's seventh line), the
# list's items and the front end's options; an arch of 30 by 6 through its
# top, its units 実寸mm.
ways=(divisions fewest arcs)
items=("分割数で" "許容誤差で・線分" "許容誤差で・円弧")
arch=$'hp1 15 6\r\nhp2 0 0\r\nhp3 30 0\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n'
# The stored settings: 12 divisions, the auxiliary line ticked, a length of
# 20, a point passed, the way and a tolerance of 0.001.
settings() {  # way index
  printf '100\r\n120\r\n12\r\n1\r\n20\r\n2\r\n%s\r\n0.001\r\n' "$1"
}
# The front end's options for a way and a tolerance; by divisions the values
# start with the 12 divisions.
options() {  # way index, tolerance
  case $1 in
    0) echo "--points through -- 12 1 20" ;;
    1) echo "--points through --fewest $2 -- 1 20" ;;
    2) echo "--points through --arcs $2 -- 1 20" ;;
  esac
}

lay_way() {  # folder, stored way index
  lay_folder "$1" "$arch"
  settings "$2" >"$1/parabola.dat"
  cp "$1/JWC_TEMP.TXT" "$1.host"
  cp "$1/parabola.dat" "$1.settings"
}
expect_enabled() {  # id, 1 or 0, what
  local got
  got=$(control "$1" 9)
  if [ "$got" = "$2" ]; then pass "$3"; else fail "$3 (enabled: '${got}')"; fi
}
# The boxes a way uses are enabled, the others greyed.
expect_boxes() {  # way index, what
  local divisions=0 tolerance=1
  [ "$1" = 0 ] && divisions=1 tolerance=0
  expect_enabled 101 "$divisions" "$2: the divisions box is $([ $divisions = 1 ] && echo enabled || echo greyed)"
  expect_enabled 108 "$tolerance" "$2: the tolerance box is $([ $tolerance = 1 ] && echo enabled || echo greyed)"
}
# The readout against the front end's report for the same folder and values:
# the count of lines or arcs, the deviation to the 4 digits shown.
expect_readout() {  # folder, way index, tolerance, what
  local readout report
  readout=$(control 105 8)
  # shellcheck disable=SC2046  # the options are words
  read -r -a opts <<<"$(options "$2" "$3")"
  local before=() after=() seen=0
  for o in "${opts[@]}"; do
    if [ "$o" = -- ]; then seen=1; elif [ $seen = 0 ]; then before+=("$o"); else after+=("$o"); fi
  done
  report=$(bounded 60 "the front end's report" "$cli" --report "${before[@]}" "$1" "${after[@]}")
  if python3 - "$readout" "$report" <<'PY'
import sys
text, report = sys.argv[1], dict(line.split(" ", 1) for line in sys.argv[2].splitlines())
parts = text.split("\u3000")
if "arcs" in report:
    assert parts[0] == f"円弧数 {report['arcs']}", parts
else:
    assert parts[0] == f"線数 {report['lines']}", parts
label, value, unit = parts[1].split(" ")
deviation = float(report["deviation"])
assert label == "最大誤差" and unit == "実寸mm", parts
assert abs(float(value) - deviation) <= 5e-4 * deviation, (value, deviation)
PY
  then
    pass "$4: the readout is the front end's report ($readout)"
  else
    fail "$4: the readout '$readout', the report: $(tr '\n' ' ' <<<"$report")"
  fi
}
# Presses OK and checks the reply and the settings against the front end's.
ok_writes_front_ends() {  # folder, way index, tolerance, what
  local expected
  # shellcheck disable=SC2046  # the options are words
  expected=$(front_end_reply "$1" $(options "$2" "$3"))
  press_and_end "$4: OK" Return
  same_file "$1/JWC_TEMP.TXT" "$expected" "$4: OK writes what parabola_cli writes"
  same_file "$1/parabola.dat" "${expected%/*}/parabola.dat" "$4: OK stores the settings parabola_cli stores"
}
read_showing() {  # way index
  local deadline=$((SECONDS + 10))
  while read_dialog; do
    [ "$(control 107 8)" = "${items[$1]}" ] && return 0
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
  return 1
}
shoot_preview() {  # png
  shoot "$1" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
}

# The preview draws the arcs the front end writes, where they are and only
# there: the window's fit (equal scale, y up, the extent of the points, the
# auxiliary line and the arcs' ends, a margin of 16 pixels at 96 DPI) maps
# points sampled along each arc (counter-clockwise from its start angle to its
# end angle) onto black pixels, and black pixels lie near them.
expect_arcs_drawn() {  # png, folder, dpi
  local expected said
  # shellcheck disable=SC2046  # the options are words
  expected=$(front_end_reply "$2" $(options 2 0.001))
  if said=$(python3 2>&1 - "$1" "$expected" "$(control 104 5)" "$(control 104 6)" "$3" <<'PY'
import math, subprocess, sys
png, reply, width, height, dpi = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
lines = open(reply, encoding="ascii").read().splitlines()
arcs = [list(map(float, l.split()[1:6])) for l in lines if l.startswith("ci ")]
segments = [list(map(float, l.split())) for l in lines if l and (l[0].isdigit() or l[0] == "-")]
def on_arc(a, angle):
    return a[0] + a[2] * math.cos(math.radians(angle)), a[1] + a[2] * math.sin(math.radians(angle))
points = [(15, 6), (0, 0), (30, 0)]
ends = [on_arc(a, a[3]) for a in arcs] + [on_arc(a, a[4]) for a in arcs]
xs = [p[0] for p in points + ends] + [v for s in segments for v in (s[0], s[2])]
ys = [p[1] for p in points + ends] + [v for s in segments for v in (s[1], s[3])]
margin = 16 * dpi // 96
scale = min((width - 2 * margin) / (max(xs) - min(xs)), (height - 2 * margin) / (max(ys) - min(ys)))
cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
def pixel(x, y):
    return round(width / 2 + (x - cx) * scale), round(height / 2 - (y - cy) * scale)
ppm = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
def black(x, y):
    i = 3 * (y * width + x)
    return 0 <= x < width and 0 <= y < height and max(ppm[i:i + 3]) < 60
samples = []
for a in arcs:
    sweep = (a[4] - a[3]) % 360
    for k in range(41):
        samples.append(pixel(*on_arc(a, a[3] + sweep * k / 40)))
missing = [p for p in samples if not any(black(p[0] + dx, p[1] + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
if len(missing) > len(samples) // 20:
    sys.exit(f"{len(missing)} of {len(samples)} points of the arcs have no black pixel, e.g. {missing[:3]}")
near = set((x + dx, y + dy) for x, y in samples for dx in range(-3, 4) for dy in range(-3, 4))
stray = [(x, y) for y in range(1, height - 1) for x in range(1, width - 1) if black(x, y) and (x, y) not in near]
if len(stray) > 20:
    sys.exit(f"{len(stray)} black pixels away from the arcs, e.g. {stray[:3]}")
print(f"{len(samples) - len(missing)} of {len(samples)} points drawn, {len(stray)} black pixels elsewhere")
PY
  ); then
    pass "$3 DPI: the preview draws the arcs where they are ($said)"
  else
    fail "$3 DPI: the preview's arcs: $said"
  fi
}

echo "== the ways of making the curve in the dialog under Wine"

# 1. Each stored way: the list shows it, its boxes are enabled, the readout
# is the report, and OK writes what the front end writes. At both DPIs for
# the arcs, with a screenshot.
for dpi in 96 144; do
  set_dpi "$dpi"
  for w in 0 1 2; do
    [ "$dpi" = 144 ] && [ "$w" != 2 ] && continue
    dir=$scratch/stored-${ways[$w]}-$dpi
    lay_way "$dir" "$w"
    if start_dialog "$dir" && read_dialog "$dpi"; then
      [ "$(control 107 8)" = "${items[$w]}" ] && pass "stored $w at $dpi DPI: the list shows ${items[$w]}" ||
        fail "stored $w at $dpi DPI: the list shows '$(control 107 8)'"
      expect_boxes "$w" "stored $w at $dpi DPI"
      expect_readout "$dir" "$w" 0.001 "stored $w at $dpi DPI"
      expect_layout "$dpi" "$dpi DPI, ${ways[$w]}"
      if [ "$w" = 2 ]; then
        read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
        shoot "$artifacts/arcs-$dpi.png" "$cl" "$ct" "$cw" "$ch"
        shoot_preview "$scratch/arcs-preview.png"
        expect_arcs_drawn "$scratch/arcs-preview.png" "$dir" "$dpi"
      fi
      ok_writes_front_ends "$dir" "$w" 0.001 "stored $w at $dpi DPI"
    else
      fail "the dialog did not appear for the stored way $w at $dpi DPI"
    fi
  done
done
set_dpi 96

# 2. By keyboard: Alt+W reaches the list of ways, Down takes the next; each
# choice changes the readout and the picture. Alt+T reaches the tolerance,
# typed anew; OK writes what the front end writes for the last choice.
dir=$scratch/switch
lay_way "$dir" 0
if start_dialog "$dir" && read_dialog; then
  shoot_preview "$artifacts/switch-divisions.png"
  before=$(control 105 8)
  for w in 1 2; do
    keys alt+w Down
    if read_showing "$w"; then
      sleep 0.5
      read_dialog
      expect_boxes "$w" "Alt+W Down to ${ways[$w]}"
      after=$(control 105 8)
      [ "$after" != "$before" ] && pass "Alt+W Down to ${ways[$w]}: the readout changes ('$before' to '$after')" ||
        fail "Alt+W Down to ${ways[$w]}: the readout stays '$after'"
      expect_readout "$dir" "$w" 0.001 "Alt+W Down to ${ways[$w]}"
      shoot_preview "$artifacts/switch-${ways[$w]}.png"
      expect_change "$artifacts/switch-${ways[$((w - 1))]}.png" "$artifacts/switch-${ways[$w]}.png" \
        "Alt+W Down to ${ways[$w]}: the picture changes"
      before=$after
    else
      fail "Alt+W Down: the list does not show ${items[$w]} (it shows '$(control 107 8)')"
    fi
  done
  keys alt+t
  clear_box
  type_text 0.0002
  sleep 0.5
  read_dialog
  expect_readout "$dir" 2 0.0002 "Alt+T and 0.0002 typed"
  ok_writes_front_ends "$dir" 2 0.0002 "chosen by keyboard"
else
  fail "the dialog did not appear for choosing by keyboard"
fi

# 3. A tolerance that cannot be held: OK greyed, the readout says so, Enter
# leaves the window open, Esc closes it, nothing is written.
dir=$scratch/too-fine
lay_way "$dir" 2
if start_dialog "$dir" && read_dialog; then
  keys alt+t
  clear_box
  type_text 1e-300
  sleep 1
  read_dialog
  expect_enabled 1 0 "1e-300: OK is greyed"
  case $(control 105 8) in
    *保てません*) pass "1e-300: the readout says the tolerance cannot be held" ;;
    *) fail "1e-300: the readout shows '$(control 105 8)'" ;;
  esac
  expect_refusal_holds "1e-300" "$dir"
else
  fail "the dialog did not appear for a tolerance too fine"
fi

finish
