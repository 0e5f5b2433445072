#!/usr/bin/env bash
# End-to-end tests of the meaning of point 1 in the dialog under Wine on a
# virtual display: for each stored meaning OK writes what the headless front
# end writes with --points; choosing another meaning by keyboard (Tab or
# Alt+P, then Down) changes the check box's caption, the readout and the
# picture; for points no parabola of the meaning passes OK is greyed, Enter
# does nothing, the picture says why and Esc closes without writing; --points
# overrides the stored meaning. At 96 and 144 DPI no text is cut and no
# controls overlap. Screenshots of the dialog for each meaning and DPI, and of
# the refusals, are kept in build/e2e-meanings.
#
#   tests/e2e/meanings.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=meanings
source "$root/tests/report.sh"
artifacts_name=e2e-meanings
source "$root/tests/e2e/dialog_builds.sh" "$@"
require_files "$exe" "$reader" "$cli"
# A screen large enough for the window at 144 DPI.
virtual_display_size=1600x1000x24
source "$root/tests/e2e/lib.sh"
at_exit 'set_dpi 96'

# The meanings in the order of the list (the settings file's sixth line), the
# list's items, the check box's captions and a triple of points for each:
# vertex y = 0.1x²; a road's vertical curve between grades of +2 % and -3 %
# meeting at 160, 51.2; an arch passing 15, 6 from 0, 0 to 30, 0.
words=(vertex tangents through)
items=("頂点" "接線の交点" "通過点（軸は鉛直）")
captions=("水平軸作図（補助線色）" "接線作図（補助線色）" "頂点の水平線作図（補助線色）")
triples=($'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\n'
         $'hp1 160 51.2\r\nhp2 100 50\r\nhp3 220 49.4\r\n'
         $'hp1 15 6\r\nhp2 0 0\r\nhp3 30 0\r\n')
pens=$'lg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n'
# The stored settings: at 100, 120 (a place the window keeps), 12 divisions,
# the auxiliary lines ticked, a length of 20, and the meaning.
settings() {  # meaning index
  printf '100\r\n120\r\n12\r\n1\r\n20\r\n%s\r\n' "$1"
}

# What the window shows for a meaning: the list's item and the check box's caption.
expect_meaning() {  # index, what
  local item caption
  item=$(control 106 8)
  caption=$(control 102 8)
  if [ "$item" = "${items[$1]}" ] && [ "$caption" = "${captions[$1]}" ]; then
    pass "$2: the list shows ${items[$1]}, the check box reads ${captions[$1]}"
  else
    fail "$2: the list shows '$item', the check box reads '$caption'"
  fi
}
# Whether a control is enabled (1) or greyed (0), as read_window read it.
expect_enabled() {  # id, 1 or 0, what
  local got
  got=$(control "$1" 9)
  if [ "$got" = "$2" ]; then pass "$3"; else fail "$3 (enabled: '${got}')"; fi
}
# The readout against the front end's report for the same folder, values and
# meaning: the same number of lines, the deviation to the 4 digits shown.
expect_readout() {  # folder, meaning word, what
  local readout report
  readout=$(control 105 8)
  report=$(bounded 60 "the front end's report" "$cli" --report --points "$2" "$1" 12 1 20)
  if python3 - "$readout" "$(sed -n 's/^lines //p' <<<"$report")" "$(sed -n 's/^deviation //p' <<<"$report")" <<'PY'
import sys
text, lines, deviation = sys.argv[1], sys.argv[2], float(sys.argv[3])
parts = text.split("\u3000")
assert parts[0] == f"線数 {lines}", parts
label, value, unit = parts[1].split(" ")
assert label == "最大誤差" and unit == "実寸mm", parts
assert abs(float(value) - deviation) <= 5e-4 * deviation, (value, deviation)
PY
  then
    pass "$3: the readout is the front end's report for $2 ($readout)"
  else
    fail "$3: the readout '$readout', the report for $2: $(tr '\n' ' ' <<<"$report")"
  fi
}
# Reads the window back until the list shows the item of the meaning, at most
# 10 s (a key's effect is not shown at once); fails when it never does.
read_showing() {  # meaning index
  local deadline=$((SECONDS + 10))
  while read_dialog; do
    [ "$(control 106 8)" = "${items[$1]}" ] && return 0
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
  return 1
}
# Crops the preview, as read_dialog last read it, into a PNG.
shoot_preview() {  # png
  shoot "$1" "$(control 104 3)" "$(control 104 4)" "$(control 104 5)" "$(control 104 6)"
}
# Passes when both files are as laid and nothing else was written.
expect_untouched() {  # folder, what
  if cmp -s "$1/JWC_TEMP.TXT" "$1.host" && cmp -s "$1/parabola.dat" "$1.settings" &&
     [ "$(ls -A "$1" | LC_ALL=C sort | tr '\n' ' ')" = "JWC_TEMP.TXT parabola.dat parabola.exe " ]; then
    pass "$2: both files stay as they were and nothing else is written"
  else
    fail "$2: the folder changed: $(ls -A "$1" | tr '\n' ' ')"
  fi
}
# Lays the folder with a triple and the stored meaning, and keeps copies of
# both files to compare with.
lay_meaning() {  # folder, triple, stored meaning index
  lay_folder "$1" "$2$pens"
  settings "$3" >"$1/parabola.dat"
  cp "$1/JWC_TEMP.TXT" "$1.host"
  cp "$1/parabola.dat" "$1.settings"
}
# Presses OK and checks that the reply and the settings are the front end's.
ok_writes_front_ends() {  # folder, meaning word, what
  local expected
  expected=$(expected_reply "$1" 12 1 20 "$2")
  press_and_end "$3: OK" Return
  same_file "$1/JWC_TEMP.TXT" "$expected" "$3: OK writes what parabola_cli --points $2 writes"
  same_file "$1/parabola.dat" "${expected%/*}/parabola.dat" "$3: OK stores the settings parabola_cli --points $2 stores"
}

echo "== the meaning of point 1 in the dialog under Wine"

# 1. Each stored meaning with its triple: the window shows it, the length box
# is greyed for the tangents only, and OK writes what the front end writes.
# The screenshots at 96 DPI are taken here.
for m in 0 1 2; do
  word=${words[$m]}
  dir=$scratch/stored-$word
  lay_meaning "$dir" "${triples[$m]}" "$m"
  if start_dialog "$dir" && read_dialog; then
    expect_meaning "$m" "stored $m"
    expect_enabled 103 "$([ "$word" = tangents ] && echo 0 || echo 1)" \
      "stored $m: the length box is $([ "$word" = tangents ] && echo greyed || echo enabled)"
    expect_enabled 1 1 "stored $m: OK is enabled"
    expect_readout "$dir" "$word" "stored $m"
    read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
    shoot "$artifacts/meaning-$word-96.png" "$cl" "$ct" "$cw" "$ch"
    expect_layout 96 "96 DPI, $word"
    ok_writes_front_ends "$dir" "$word" "stored $m"
  else
    fail "the dialog did not appear for the stored meaning $m"
  fi
done

# 2. The meaning chosen by keyboard: from the divisions box Tab reaches the
# list and Down takes the next meaning; from the divisions box again Alt+P
# reaches it. Each choice changes the caption, the readout and the picture,
# and OK then writes what the front end writes for the last choice. The
# triple makes a different curve for each meaning.
dir=$scratch/switch
lay_meaning "$dir" $'hp1 2 -3\r\nhp2 -10 10\r\nhp3 6 4\r\n' 0
if start_dialog "$dir" && read_dialog; then
  expect_meaning 0 "before switching"
  shoot_preview "$artifacts/switch-vertex.png"
  before=$(control 105 8)
  m=0
  for way in "Tab Down" "shift+Tab alt+p Down"; do
    m=$((m + 1))
    word=${words[$m]}
    # shellcheck disable=SC2086  # a way is several keys
    keys $way
    if read_showing "$m"; then
      # The picture is drawn after the list changes.
      sleep 0.5
      read_dialog
      expect_meaning "$m" "$way"
      after=$(control 105 8)
      [ "$after" != "$before" ] && pass "$way: the readout changes ('$before' to '$after')" ||
        fail "$way: the readout stays '$after'"
      expect_readout "$dir" "$word" "$way"
      shoot_preview "$artifacts/switch-$word.png"
      expect_change "$artifacts/switch-${words[$((m - 1))]}.png" "$artifacts/switch-$word.png" \
        "$way: the picture changes from ${words[$((m - 1))]} to $word"
      before=$after
    else
      fail "$way: the list does not show ${items[$m]} (it shows '$(control 106 8)')"
    fi
  done
  ok_writes_front_ends "$dir" through "chosen by keyboard"
else
  fail "the dialog did not appear for choosing by keyboard"
fi

# 3. Points no parabola of the meaning passes: three on one line for the
# tangents, point 1 beyond the end in x for a point passed. OK is greyed and
# the readout empty, Enter and Alt+Y leave the window open and write nothing,
# the picture holds the reason in dark text and no point rings, and Esc
# closes without writing. For the tangents, choosing the vertex enables OK
# and choosing the tangents again greys it.
refused_triples=($'hp1 5 5\r\nhp2 0 0\r\nhp3 10 10\r\n' $'hp1 40 6\r\nhp2 0 0\r\nhp3 30 0\r\n')
refused_meanings=(1 2)
for r in 0 1; do
  m=${refused_meanings[$r]}
  word=${words[$m]}
  dir=$scratch/refused-$word
  lay_meaning "$dir" "${refused_triples[$r]}" "$m"
  if start_dialog "$dir" && read_dialog; then
    expect_meaning "$m" "refused $word"
    expect_enabled 1 0 "refused $word: OK is greyed"
    expect_enabled 2 1 "refused $word: Cancel is enabled"
    [ -z "$(control 105 8)" ] && pass "refused $word: the readout is empty" ||
      fail "refused $word: the readout shows '$(control 105 8)'"
    read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
    shoot "$artifacts/refused-$word.png" "$cl" "$ct" "$cw" "$ch"
    shoot_preview "$scratch/refused-preview.png"
    if said=$(python3 - "$scratch/refused-preview.png" <<'PY' 2>&1
import subprocess, sys
ppm = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
pixels = [tuple(ppm[i:i + 3]) for i in range(0, len(ppm), 3)]
dark = sum(1 for p in pixels if max(p) < 100)
rings = sum(1 for p in pixels if p[0] > 180 and p[1] < 60 and p[2] < 60)
magenta = sum(1 for p in pixels if p[0] > 200 and p[1] < 60 and p[2] > 200)
if dark < 100 or rings or magenta:
    sys.exit(f"{dark} dark pixels, {rings} red, {magenta} magenta")
print(f"{dark} dark pixels of text")
PY
    ); then
      pass "refused $word: the picture shows a text and no drawing ($said)"
    else
      fail "refused $word: the picture: $said"
    fi
    keys Return
    keys alt+y
    # Time for the dialog to end, had it taken the keys as OK.
    sleep 2
    if kill -0 "$dialog_pid" 2>/dev/null && timeout 10 xdotool search --onlyvisible --name Zento >/dev/null 2>&1; then
      pass "refused $word: Enter and Alt+Y leave the window open"
    else
      fail "refused $word: the window closed on Enter or Alt+Y"
    fi
    expect_untouched "$dir" "refused $word: Enter and Alt+Y"
    if [ "$word" = tangents ]; then
      keys alt+p Up
      if read_showing 0; then
        expect_enabled 1 1 "refused $word: choosing the vertex enables OK"
        keys Down
        if read_showing 1; then
          expect_enabled 1 0 "refused $word: choosing the tangents again greys OK"
        else
          fail "refused $word: Down does not choose the tangents again"
        fi
      else
        fail "refused $word: Alt+P Up does not choose the vertex"
      fi
    fi
    press_and_end "refused $word: Esc" Escape
    expect_untouched "$dir" "refused $word: Esc"
  else
    fail "the dialog did not appear for the refused $word"
  fi
done

# 4. --points overrides the stored meaning: stored as the vertex, started
# with --points tangents, the list shows the tangents, and OK writes and
# stores what the front end does for them.
dir=$scratch/argument
lay_meaning "$dir" "${triples[1]}" 0
if start_dialog "$dir" --points tangents && read_dialog; then
  expect_meaning 1 "--points tangents over a stored 0"
  ok_writes_front_ends "$dir" tangents "--points tangents over a stored 0"
  [ "$(sed -n 6p "$dir/parabola.dat" | tr -d '\r')" = 1 ] && pass "--points tangents: OK stores the meaning 1" ||
    fail "--points tangents: the settings' sixth line is '$(sed -n 6p "$dir/parabola.dat" | tr -d '\r')'"
else
  fail "the dialog did not appear with --points tangents"
fi

# 5. Each meaning at 144 DPI: the screenshot, and every text whole with no
# controls overlapping.
if set_dpi 144; then
  for m in 0 1 2; do
    word=${words[$m]}
    dir=$scratch/dpi-$word
    lay_meaning "$dir" "${triples[$m]}" "$m"
    if start_dialog "$dir" && read_dialog 144; then
      read -r _ cl ct cw ch < <(grep '^client ' "$scratch/window.txt")
      shoot "$artifacts/meaning-$word-144.png" "$cl" "$ct" "$cw" "$ch"
      expect_meaning "$m" "144 DPI, $word"
      expect_layout 144 "144 DPI, $word"
      press_and_end "Esc at 144 DPI, $word" Escape
    else
      fail "the dialog did not appear at 144 DPI for $word"
    fi
  done
  set_dpi 96
else
  fail "LogPixels 144 could not be set"
fi

finish
