#!/usr/bin/env bash
# End-to-end tests of the real Windows executable under Wine on a virtual
# display, driven by key presses. The expected replies come from the native
# headless front end, which runs the same form logic.
#
#   tests/e2e/run.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows_build=${1:-$root/build/windows}
native_build=${2:-$root/build/native}
exe="$windows_build/app/win32/parabola.exe"
cli="$native_build/parabola_cli"
artifacts="$root/build/e2e"
rm -rf "$artifacts"
mkdir -p "$artifacts"

source "$root/scripts/wine-env.sh"

passed=0
failed=0
pass() { echo "  ok: $1"; passed=$((passed + 1)); }
fail() { echo "  FAILED: $1"; failed=$((failed + 1)); }

if [ ! -x "$cli" ] || [ ! -f "$exe" ]; then
  echo "e2e: missing $exe or $cli"
  echo "e2e: 0 passed, 1 failed"
  exit 1
fi

# A virtual display of our own.
display_number=$(( 90 + RANDOM % 100 ))
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_number"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wine_ready

host_file=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n'

# Lays a scratch folder with the executable and an exchange file.
lay_folder() {  # folder, exchange file content ("" for none)
  rm -rf "$1"
  mkdir -p "$1"
  cp "$exe" "$1/parabola.exe"
  if [ -n "$2" ]; then printf '%s' "$2" > "$1/JWC_TEMP.TXT"; fi
}

# The reply the native front end writes for the same folder and values.
expected_reply() {  # folder, divisions, axis, length -> path of the expected reply
  local copy="$1.expected"
  rm -rf "$copy"
  cp -r "$1" "$copy"
  "$cli" "$copy" "$2" "$3" "$4" >/dev/null
  echo "$copy/JWC_TEMP.TXT"
}

# Starts the dialog in the folder and waits until its window is shown.
start_dialog() {  # folder
  (cd "$1" && exec "$WINE" parabola.exe) >/dev/null 2>&1 &
  dialog_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name 'Zento' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    kill "$dialog_pid" >/dev/null 2>&1
    return 1
  fi
  sleep 0.5
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
}

# Waits for the dialog's process to end; fails after 30 seconds.
wait_dialog() {
  local waited=0
  while kill -0 "$dialog_pid" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    if [ $waited -ge 300 ]; then
      kill "$dialog_pid" >/dev/null 2>&1
      return 124
    fi
  done
  wait "$dialog_pid"
}

keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 60 "$1"; }
clear_box() { keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace; }

same_file() {  # actual, expected, what
  if cmp -s "$1" "$2"; then pass "$3"; else fail "$3 (differs from $2)"; fi
}

echo "== end-to-end tests of the dialog under Wine"

# 1. OK with the stored values; the screenshot of the dialog is kept.
dir=/tmp/e2e-parabola/ok
lay_folder "$dir" "$host_file"
expected=$(expected_reply "$dir" 7 1 100)
if start_dialog "$dir"; then
  import -window root "$artifacts/dialog.png" 2>/dev/null || xwd -root -silent | convert xwd:- "$artifacts/dialog.png"
  keys Return
  wait_dialog; code=$?
  [ "$code" -eq 0 ] && pass "OK exits with code 0" || fail "OK exit code $code"
  same_file "$dir/JWC_TEMP.TXT" "$expected" "OK with the stored values writes the expected reply"
  if printf '\xEF\xBB\xBF50\r\n50\r\n7\r\n1\r\n100\r\n' | cmp -s - "$dir/parabola.dat"; then
    pass "OK writes the settings file"
  else
    fail "settings file after OK: $(od -c "$dir/parabola.dat" | head -3)"
  fi
else
  fail "the dialog did not appear"
fi

# 2. Typed values, then the same values again at the next start.
dir=/tmp/e2e-parabola/typed
lay_folder "$dir" "$host_file"
expected=$(expected_reply "$dir" 12 0 250)
if start_dialog "$dir"; then
  clear_box; type_text 12
  keys Tab space Tab
  clear_box; type_text 250
  keys Return
  wait_dialog
  same_file "$dir/JWC_TEMP.TXT" "$expected" "typed values write the expected reply"
  printf '%s' "$host_file" > "$dir/JWC_TEMP.TXT"
  if start_dialog "$dir"; then
    keys Return
    wait_dialog
    same_file "$dir/JWC_TEMP.TXT" "$expected" "the settings are read at the next start"
  else
    fail "the dialog did not appear the second time"
  fi
else
  fail "the dialog did not appear"
fi

# 3. Cancel, Esc and closing the window leave both files untouched.
for way in "alt+n" "Escape" "alt+F4"; do
  dir=/tmp/e2e-parabola/cancel
  lay_folder "$dir" "$host_file"
  printf '10\r\n20\r\n5\r\n0\r\n3\r\n' > "$dir/parabola.dat"
  cp "$dir/JWC_TEMP.TXT" "$dir/host.copy"
  cp "$dir/parabola.dat" "$dir/settings.copy"
  if start_dialog "$dir"; then
    keys "$way"
    wait_dialog; code=$?
    if cmp -s "$dir/JWC_TEMP.TXT" "$dir/host.copy" && cmp -s "$dir/parabola.dat" "$dir/settings.copy" && [ "$code" -eq 0 ]; then
      pass "$way writes nothing and exits with code 0"
    else
      fail "$way changed a file or exited with code $code"
    fi
  else
    fail "the dialog did not appear for $way"
  fi
done

# 4. A UTF-8 exchange file gets a UTF-8 reply.
dir=/tmp/e2e-parabola/utf8
lay_folder "$dir" $'\xEF\xBB\xBF'"$host_file"
expected=$(expected_reply "$dir" 7 1 100)
if start_dialog "$dir"; then
  keys Return
  wait_dialog
  same_file "$dir/JWC_TEMP.TXT" "$expected" "a UTF-8 exchange file gets the expected UTF-8 reply"
  [ "$(head -c 3 "$dir/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] && pass "the reply starts with the UTF-8 mark" || fail "no UTF-8 mark in the reply"
else
  fail "the dialog did not appear"
fi

# 5. A folder whose name holds Japanese characters.
dir="/tmp/e2e-parabola/図面 フォルダ"
lay_folder "$dir" "$host_file"
expected=$(expected_reply "$dir" 7 1 100)
if start_dialog "$dir"; then
  keys Return
  wait_dialog
  same_file "$dir/JWC_TEMP.TXT" "$expected" "a folder with a Japanese name works"
  [ -f "$dir/parabola.dat" ] && pass "the settings file is written in the Japanese folder" || fail "no settings file in the Japanese folder"
else
  fail "the dialog did not appear in the Japanese folder"
fi

# 6. No exchange file: OK still writes a reply.
dir=/tmp/e2e-parabola/missing
lay_folder "$dir" ""
expected=$(expected_reply "$dir" 7 1 100)
if start_dialog "$dir"; then
  keys Return
  wait_dialog
  same_file "$dir/JWC_TEMP.TXT" "$expected" "a missing exchange file gets the expected reply"
else
  fail "the dialog did not appear without an exchange file"
fi

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
