#!/usr/bin/env bash
# End-to-end tests of the real Windows executable under Wine on a virtual
# display, driven by key presses. The expected replies come from the native
# headless front end, which runs the same form logic.
#
#   tests/e2e/run.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=e2e
source "$root/tests/report.sh"
artifacts_name=e2e
source "$root/tests/e2e/dialog_builds.sh" "$@"
require_files "$exe" "$cli"
source "$root/tests/e2e/lib.sh"

echo "== end-to-end tests of the dialog under Wine"

# The sixth line is the meaning of point 1: 0, the vertex, when none was
# stored; the seventh and eighth the way (0, by divisions) and the tolerance;
# then the road's: by length, 100 m, V 1, no labels, no station or
# elevation, no pegs, no design speed.
settings_after_ok=$'\xEF\xBB\xBF50\r\n50\r\n7\r\n1\r\n100\r\n0\r\n0\r\n0.01\r\n0\r\n100\r\n1\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n'
expect_settings() {  # folder, expected content, what
  if printf '%s' "$2" | cmp -s - "$1/parabola.dat"; then
    pass "$3"
  else
    fail "$3: $(od -c "$1/parabola.dat" 2>&1 | head -3)"
  fi
}

# 1. OK with the stored values, by Enter and by its access key Alt+Y; the
# screenshot of the dialog is kept.
for way in Return alt+y; do
  dir=$scratch/ok-$way
  lay_folder "$dir" "$host_file"
  expected=$(expected_reply "$dir" 7 1 100)
  if start_dialog "$dir"; then
    [ "$way" = Return ] && { import -window root "$artifacts/dialog.png" 2>/dev/null || xwd -root -silent | convert xwd:- "$artifacts/dialog.png"; }
    press_and_end "OK by $way" "$way"
    same_file "$dir/JWC_TEMP.TXT" "$expected" "OK by $way with the stored values writes the expected reply"
    expect_settings "$dir" "$settings_after_ok" "OK by $way writes the settings file"
  else
    fail "the dialog did not appear for $way"
  fi
done

# 2. Typed values, then the same values again at the next start.
dir=$scratch/typed
lay_folder "$dir" "$host_file"
expected=$(expected_reply "$dir" 12 0 250)
if start_dialog "$dir"; then
  clear_box; type_text 12
  # Past the list of point 1's meaning to the check box, then past the list
  # of ways to the length (the tolerance box is greyed by divisions).
  keys Tab Tab space Tab Tab
  clear_box; type_text 250
  press_and_end "typed values" Return
  same_file "$dir/JWC_TEMP.TXT" "$expected" "typed values write the expected reply"
  printf '%s' "$host_file" > "$dir/JWC_TEMP.TXT"
  if start_dialog "$dir"; then
    press_and_end "the next start" Return
    same_file "$dir/JWC_TEMP.TXT" "$expected" "the settings are read at the next start"
  else
    fail "the dialog did not appear the second time"
  fi
else
  fail "the dialog did not appear"
fi

# 3. Cancel by its access key Alt+N, Esc, closing the window, and Enter while
# the Cancel button has the focus (the eleventh stop of the tab order from
# the divisions box: the list, the check box, the list of ways, the length,
# the offset, its side, the closing lines, the focus, the labels, OK, Cancel;
# the tolerance box is greyed by divisions): both files stay untouched.
for way in "alt+n" "Escape" "alt+F4" "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return"; do
  dir=$scratch/cancel
  lay_folder "$dir" "$host_file"
  printf '10\r\n20\r\n5\r\n0\r\n3\r\n' > "$dir/parabola.dat"
  cp "$dir/JWC_TEMP.TXT" "$dir/host.copy"
  cp "$dir/parabola.dat" "$dir/settings.copy"
  if start_dialog "$dir"; then
    # shellcheck disable=SC2086  # a way may be several keys
    press_and_end "$way" $way
    if cmp -s "$dir/JWC_TEMP.TXT" "$dir/host.copy" && cmp -s "$dir/parabola.dat" "$dir/settings.copy"; then
      pass "$way writes nothing"
    else
      fail "$way changed a file"
    fi
  else
    fail "the dialog did not appear for $way"
  fi
done

# Lays the folder with the exchange file's content, starts the dialog,
# presses OK and checks the reply against the stored values' one; fails
# (returns 1) only when the dialog does not appear.
ok_gets_reply() {  # folder, exchange file content, what the check says
  local dir=$1 expected
  lay_folder "$dir" "$2"
  expected=$(expected_reply "$dir" 7 1 100)
  start_dialog "$dir" || return 1
  press_and_end "$3" Return
  same_file "$dir/JWC_TEMP.TXT" "$expected" "$3"
  return 0
}

# 4. A UTF-8 exchange file gets a UTF-8 reply.
dir=$scratch/utf8
if ok_gets_reply "$dir" $'\xEF\xBB\xBF'"$host_file" "a UTF-8 exchange file gets the expected UTF-8 reply"; then
  [ "$(head -c 3 "$dir/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] && pass "the reply starts with the UTF-8 mark" || fail "no UTF-8 mark in the reply"
else
  fail "the dialog did not appear"
fi

# 5 and 6. Folders whose names are not plain ASCII: Japanese characters, and
# code page 932 bytes (not UTF-8) as archives from Japanese systems unpack them.
ok_in_named_folder() {  # folder, what its name is
  local dir=$1 name=$2
  if ok_gets_reply "$dir" "$host_file" "a folder $name works"; then
    expect_settings "$dir" "$settings_after_ok" "the settings file is written in the folder $name"
  else
    fail "the dialog did not appear in the folder $name"
  fi
}
ok_in_named_folder "$scratch/図面 フォルダ" "with a Japanese name"
ok_in_named_folder "$scratch/"$'\x90\x7d\x96\xca' "named in code page 932 bytes"

# 7. No exchange file: OK still writes a reply.
ok_gets_reply "$scratch/missing" "" "a missing exchange file gets the expected reply" ||
  fail "the dialog did not appear without an exchange file"

finish
