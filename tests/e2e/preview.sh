#!/usr/bin/env bash
# End-to-end tests of the dialog's preview under Wine on a virtual display:
# typing changes the readout and the picture, the picture's lines lie where
# the construction puts them, OK after typing writes the headless front end's
# reply; stored positions off the screen open the window wholly visible; at
# 96, 120, 144 and 192 DPI (the Wine prefix's LogPixels) the window and its
# controls are scaled and no text is cut. Screenshots of each DPI are kept in
# build/e2e-preview.
#
#   tests/e2e/preview.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=preview
source "$root/tests/report.sh"
artifacts_name=e2e-preview
source "$root/tests/e2e/dialog_builds.sh" "$@"
require_files "$exe" "$reader" "$cli"
# A screen large enough for the window at 192 DPI.
screen_width=2400
screen_height=1600
virtual_display_size="${screen_width}x${screen_height}x24"
source "$root/tests/e2e/lib.sh"

# The prefix's DPI is put back however the script ends.
at_exit 'set_dpi 96'

echo "== the dialog's preview under Wine"

# 1. Typing changes the readout and the picture; the readout is the front
# end's report; the picture's lines lie where the construction puts them; OK
# writes the front end's reply for the typed values.
host=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 4 1.6\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\n'
dir=$scratch/typing
lay_folder "$dir" "$host"
# An axis as long as the curve is wide, so that the curve fills the picture.
printf '50\r\n50\r\n7\r\n1\r\n10\r\n' >"$dir/parabola.dat"
expected=$(expected_reply "$dir" 20 1 10)
report=$(bounded 60 "the front end's report" "$cli" --report "$dir" 20 1 10)
if start_dialog "$dir" && read_dialog; then
  before=$(control 105 8)
  shoot "$artifacts/typing-before.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  clear_box; type_text 20
  sleep 0.5
  read_dialog
  after=$(control 105 8)
  shoot "$artifacts/typing-after.png" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
  lines=$(sed -n 's/^lines //p' <<<"$report")
  deviation=$(sed -n 's/^deviation //p' <<<"$report")
  if [ "$before" != "$after" ] && python3 - "$after" "$lines" "$deviation" <<'PY'
import sys
text, lines, deviation = sys.argv[1], sys.argv[2], float(sys.argv[3])
parts = text.split("\u3000")
assert parts[0] == f"線数 {lines}", parts
label, value, unit = parts[1].split(" ")
assert label == "最大誤差" and unit == "実寸mm", parts
assert abs(float(value) - deviation) <= 5e-4 * deviation, (value, deviation)
PY
  then
    pass "typing 20 divisions changes the readout to the front end's report ($after)"
  else
    fail "the readout: before '$before', after '$after', the report: $(tr '\n' ' ' <<<"$report")"
  fi
  differing=$(compare -metric AE "$artifacts/typing-before.png" "$artifacts/typing-after.png" null: 2>&1)
  if [ "${differing%% *}" != 0 ] && [ -n "$differing" ]; then
    pass "typing changes the picture ($differing pixels)"
  else
    fail "the picture did not change: $differing"
  fi
  # The lines' midpoints through the same fit as the window's: equal scale,
  # y up, the extent of the points, the axis and the lines within a margin of
  # 16 pixels, centred.
  if said=$(python3 2>&1 - "$artifacts/typing-after.png" "$expected" "$(control 104 5)" "$(control 104 6)" <<'PY'
import subprocess, sys
png, reply, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
numbers = [list(map(float, l.split())) for l in open(reply, encoding="ascii").read().splitlines()
           if l and (l[0].isdigit() or l[0] == "-")]
axis, curve = numbers[0], numbers[1:]
points = [(0, 0), (-10, 10), (4, 1.6)]
xs = [p[0] for p in points] + [v for s in numbers for v in (s[0], s[2])]
ys = [p[1] for p in points] + [v for s in numbers for v in (s[1], s[3])]
scale = min((width - 32) / (max(xs) - min(xs)), (height - 32) / (max(ys) - min(ys)))
cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
def pixel(x, y):
    return round(width / 2 + (x - cx) * scale), round(height / 2 - (y - cy) * scale)
ppm = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
def colour(x, y):
    i = 3 * (y * width + x)
    return tuple(ppm[i:i + 3])
marks = [pixel(*p) for p in points]
checked = 0
for s in curve:
    mx, my = pixel((s[0] + s[2]) / 2, (s[1] + s[3]) / 2)
    if min(abs(mx - px) + abs(my - py) for px, py in marks) < 30:
        continue  # beside a point's ring or name
    near = [colour(x, y) for x in range(mx - 1, mx + 2) for y in range(my - 1, my + 2)
            if 0 <= x < width and 0 <= y < height]
    if (0, 0, 0) not in near:
        sys.exit(f"no curve pixel at {mx}, {my} for the line {s}")
    checked += 1
if checked < 5:
    sys.exit(f"only {checked} midpoints away from the points")
print(f"{checked} midpoints")
PY
  ); then
    pass "the picture's lines lie where the construction puts them ($said)"
  else
    fail "the picture's lines: $said"
  fi
  press_and_end "OK after typing" Return
  same_file "$dir/JWC_TEMP.TXT" "$expected" "OK after typing writes the front end's reply for the typed values"
else
  fail "the dialog did not appear or could not be read"
fi

# 2. Stored positions: off the screen in each direction the window opens
# wholly visible, and OK stores where it stood; a visible one is kept exactly.
for position in "5000 50" "-5000 50" "50 5000" "50 -5000" "100 120"; do
  read -r x y <<<"$position"
  dir=$scratch/position
  lay_folder "$dir" "$host"
  printf '%s\r\n%s\r\n7\r\n1\r\n100\r\n' "$x" "$y" >"$dir/parabola.dat"
  if start_dialog "$dir" && read_dialog; then
    read -r _ left top width height < <(grep '^window ' "$scratch/window.txt")
    if [ "$position" = "100 120" ]; then
      [ "$left $top" = "100 120" ] && pass "a visible stored position is kept: $left, $top" ||
        fail "the visible position 100, 120 became $left, $top"
    elif [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le $screen_width ] &&
         [ $((top + height)) -le $screen_height ]; then
      pass "the stored position $x, $y opens wholly visible at $left, $top"
    else
      fail "the stored position $x, $y opens at $left, $top ($width × $height)"
    fi
    press_and_end "OK at the stored position $x, $y" Return
    if [ "$(head -n 2 "$dir/parabola.dat" | tr -d '\r\357\273\277' | tr '\n' ' ')" = "$left $top " ]; then
      pass "OK stores where the window stood: $left, $top"
    else
      fail "the settings hold $(head -n 2 "$dir/parabola.dat" | tr -d '\r' | tr '\n' ' '), the window stood at $left, $top"
    fi
  else
    fail "the dialog did not appear for the stored position $x, $y"
  fi
done

# 3. The window at four DPIs: scaled by DPI / 96, every text whole.
client96=""
edit96=""
for dpi in 96 120 144 192; do
  set_dpi "$dpi" || { fail "LogPixels $dpi could not be set"; continue; }
  dir=$scratch/dpi
  lay_folder "$dir" "$host"
  printf '20\r\n20\r\n7\r\n1\r\n12\r\n' >"$dir/parabola.dat"
  if start_dialog "$dir" && read_dialog "$dpi"; then
    read -r _ left top width height < <(grep '^window ' "$scratch/window.txt")
    read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
    shoot "$artifacts/dialog-$dpi.png" "$cl" "$ct" "$cw" "$ch"
    edit="$(control 101 5) $(control 101 6)"
    expected_client="$(( (703 * dpi + 48) / 96 )) $(( (275 * dpi + 48) / 96 ))"
    if [ "$cw $ch" = "$expected_client" ]; then
      pass "$dpi DPI: the client area is $cw × $ch"
    else
      fail "$dpi DPI: the client area is $cw × $ch, not $expected_client"
    fi
    if [ "$dpi" = 96 ]; then
      client96="$cw $ch"
      edit96=$edit
      [ "$edit" = "73 24" ] && pass "96 DPI: the divisions box keeps its size 73 × 24" || fail "96 DPI: the divisions box is $edit"
    else
      if python3 -c 'import sys
d = int(sys.argv[1]) / 96
for a, b in ((sys.argv[2], sys.argv[3]), (sys.argv[4], sys.argv[5])):
    w0, h0 = map(int, a.split()); w, h = map(int, b.split())
    assert abs(w - w0 * d) <= 1 and abs(h - h0 * d) <= 1, (a, b, d)' "$dpi" "$client96" "$cw $ch" "$edit96" "$edit"; then
        pass "$dpi DPI: the window and the divisions box are $dpi/96 times their 96 DPI size ($edit)"
      else
        fail "$dpi DPI: the window $cw × $ch and the divisions box $edit against $client96 and $edit96 at 96 DPI"
      fi
    fi
    # Labels and buttons show their whole text (the check box its box too).
    cut=$(awk -v dpi="$dpi" '$1 == "control" && ($2 == "Static" || $2 == "Button") && $8 > 0 {
      room = $6; if ($3 == 102) room -= int(18 * dpi / 96)
      if ($8 > room) print $3 ":" $8 ">" room }' "$scratch/window.txt" | tr '\n' ' ')
    [ -z "$cut" ] && pass "$dpi DPI: no text is cut" || fail "$dpi DPI: texts wider than their controls: $cut"
    press_and_end "Escape at $dpi DPI" Escape
  else
    fail "the dialog did not appear at $dpi DPI"
  fi
done
set_dpi 96

finish
