# Shared by the end-to-end scripts: a virtual display with Wine on it, scratch
# folders holding the dialog's executable, and starting, driving and waiting
# for the dialog. The caller sources tests/report.sh and sets exe (the Windows
# dialog), cli (the native headless front end) and artifacts (a folder for
# screenshots) first, and reader (read_window.exe) when it reads the window
# back. Sets scratch, a folder of the run's own.
source "$root/scripts/wine-env.sh"
source "$root/scripts/virtual-display.sh"

new_scratch
# A display of our own, and the Wine prefix, which this run holds until it
# ends. Wine's programs end before the display goes away, so that none
# complains of it.
start_virtual_display || give_up "no virtual display"
at_exit stop_virtual_display
wine_ready || give_up "the Wine prefix $WINEPREFIX cannot be used"
at_exit wine_stop

host_file=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n'

# Lays a scratch folder with the executable and an exchange file.
lay_folder() {  # folder, exchange file content ("" for none)
  rm -rf "$1"
  mkdir -p "$1"
  cp "$exe" "$1/parabola.exe"
  if [ -n "$2" ]; then printf '%s' "$2" > "$1/JWC_TEMP.TXT"; fi
}

# The reply the native front end writes for the same folder and values (and
# meaning of point 1, when one is given). When the front end fails, or leaves
# the request as it was, no expected reply is left (the path then names no
# file), so that a comparison with it fails rather than compare the request
# with itself.
expected_reply() {  # folder, divisions, axis, length[, meaning] -> path of the expected reply
  local points=()
  [ -n "${5:-}" ] && points=(--points "$5")
  front_end_reply "$1" "${points[@]}" -- "$2" "$3" "$4"
}

# The same with the options given before the folder and the values after
# the "--", as parabola_cli takes them.
front_end_reply() {  # folder, options..., --, values... -> path of the expected reply
  local folder=$1 copy="$1.expected" code=0 options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  rm -rf "$copy"
  cp -r "$folder" "$copy"
  bounded 120 "the native front end in $copy" "$cli" "${options[@]}" "$copy" "$@" >/dev/null 2>&1 || code=$?
  if [ "$code" -ne 0 ] || [ ! -f "$copy/JWC_TEMP.TXT" ] ||
     { [ -f "$folder/JWC_TEMP.TXT" ] && cmp -s "$folder/JWC_TEMP.TXT" "$copy/JWC_TEMP.TXT"; }; then
    echo "  the native front end wrote no reply in $copy (exit code $code)" >&2
    rm -f "$copy/JWC_TEMP.TXT"
  fi
  echo "$copy/JWC_TEMP.TXT"
}

# Seconds to wait for the window and for the end of the process.
dialog_patience=${dialog_patience:-30}

# Starts the dialog in the folder, with the arguments given after it, and
# waits until its window is shown; shown receives the seconds from the start
# to the visible window. Fails when the window does not appear in time (the
# process is then ended) or when the process ends first (dialog_pid is left
# for wait).
start_dialog() {  # folder, arguments...
  local started deadline=$((SECONDS + dialog_patience))
  started=$(date +%s.%N)
  # dialog_file_limit, when set, limits the size of the files the dialog
  # writes (in kilobytes), as a disk that fills up would.
  (
    cd "$1" || exit 1
    if [ -n "${dialog_file_limit:-}" ]; then trap '' XFSZ; ulimit -f "$dialog_file_limit"; fi
    exec "$WINE" parabola.exe "${@:2}"
  ) >"$scratch/dialog.log" 2>&1 &
  dialog_pid=$!
  window=""
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ] && kill -0 "$dialog_pid" 2>/dev/null; do
    window=$(timeout 10 xdotool search --onlyvisible --name 'Zento' 2>/dev/null | head -n 1)
    [ -n "$window" ] || sleep 0.1
  done
  shown=$(echo "$(date +%s.%N) - $started" | bc)
  if [ -z "$window" ]; then
    if kill -0 "$dialog_pid" 2>/dev/null; then
      echo "  no window within $dialog_patience s; ended the dialog"
      end_process "$dialog_pid" "the dialog"
    else
      wait "$dialog_pid"
      echo "  the dialog ended before its window appeared (exit code $?): $(tail -n 5 "$scratch/dialog.log" | tr '\n' ' ')"
    fi
    return 1
  fi
  sleep 0.5
  timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
}

# Waits for the dialog's process to end and returns its exit code; 124 when it
# was still running after dialog_patience seconds and has been ended.
wait_dialog() {
  local deadline=$((SECONDS + dialog_patience))
  while kill -0 "$dialog_pid" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      echo "  the dialog was still running $dialog_patience s later; ended it"
      end_process "$dialog_pid" "the dialog"
      return 124
    fi
    sleep 0.1
  done
  wait "$dialog_pid"
}

keys() { bounded 60 "xdotool pressing $*" xdotool key --delay 60 "$@"; }
type_text() { bounded 60 "xdotool typing $1" xdotool type --delay 60 "$1"; }
clear_box() { keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace; }

same_file() {  # actual, expected, what
  if [ ! -f "$2" ]; then
    fail "$3 (no expected file $2)"
  elif [ ! -f "$1" ]; then
    fail "$3 (no file $1)"
  elif cmp -s "$1" "$2"; then
    pass "$3"
  else
    fail "$3 (differs from $2)"
  fi
}

# Presses the keys, waits for the dialog to end and checks that it ended with
# code 0.
press_and_end() {  # what, keys...
  local what=$1 code=0
  shift
  keys "$@"
  wait_dialog || code=$?
  if [ "$code" -eq 0 ]; then pass "$what: the dialog ends with code 0"; else fail "$what: the dialog's exit code $code"; fi
}
# Passes when the exchange file and the settings are as FOLDER.host and
# FOLDER.settings keep them.
expect_files_kept() {  # what, folder
  cmp -s "$2/JWC_TEMP.TXT" "$2.host" && cmp -s "$2/parabola.dat" "$2.settings" &&
    pass "$1: nothing written" || fail "$1: a file changed"
}
# A dialog that refuses its curve: Enter does nothing, Esc ends it with code
# 0, and nothing is written.
expect_refusal_holds() {  # what, folder
  keys Return
  sleep 2
  kill -0 "$dialog_pid" 2>/dev/null && pass "$1: Enter does nothing" || fail "$1: Enter closed the dialog"
  press_and_end "$1: Esc" Escape
  expect_files_kept "$1" "$2"
}


# The prefix's DPI (LogPixels), for the windows started after it is set. The
# script puts it back to 96 however it ends (at_exit 'set_dpi 96').
set_dpi() {  # dots per inch
  bounded 120 "setting LogPixels" "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >/dev/null 2>&1
}

# Reads the dialog's window back with read_window into $scratch/window.txt;
# fails when it is not there.
read_dialog() {  # [dpi, for the width of the texts; 96]
  # A reading that meets the window while it is being redrawn (the list just
  # changed, the preview drawing) may find no window: it is read again.
  local attempt
  for attempt in 1 2 3; do
    bounded 60 "read_window" "$WINE" "$reader" Zento $(( (13 * ${1:-96} + 48) / 96 )) 2>/dev/null |
      tr -d '\r' >"$scratch/window.txt"
    grep -q '^window ' "$scratch/window.txt" && return 0
    sleep 0.5
  done
  return 1
}
# A field of the control with the given identifier, as read_dialog read it:
# 3 left, 4 top, 5 width, 6 height, 7 the width of its text, 8 the text (the
# words between that width and the last field), 9 whether it is enabled (1
# or 0, the last field).
control() {  # id, field
  awk -v id="$1" -v f="$2" '$1 == "control" && $3 == id {
    if (f == 8) { s = ""; for (i = 9; i < NF; i++) s = s (i > 9 ? " " : "") $i; print s }
    else if (f == 9) print $NF
    else print $(f + 1)
    exit }' "$scratch/window.txt"
}
# Crops the screen to a control (or the window) into a PNG.
shoot() {  # png, left, top, width, height
  import -window root -crop "${4}x${5}+${2}+${3}" +repage "$1" 2>/dev/null
}

# The layout at a DPI: every label's and button's text whole (the check box's
# beside its box), the list's chosen item whole beside its arrow, and no two
# controls overlapping.
expect_layout() {  # dpi, what
  local said
  if said=$(python3 - "$1" "$scratch/window.txt" <<'PY' 2>&1
import sys
dpi, path = int(sys.argv[1]), sys.argv[2]
controls = []
for line in open(path, encoding="utf-8"):
    f = line.split()
    if f[0] == "control" and f[1] != "ZentoParabolaPanel":
        controls.append((f[1], int(f[2]), *map(int, f[3:8]), " ".join(f[8:-1])))
problems = []
for cls, ident, left, top, width, height, text_width, text in controls:
    room = width
    if ident in (102, 114, 116, 120, 121):
        room -= 18 * dpi // 96       # a check box's box
    if cls == "ComboBox":
        room -= 24 * dpi // 96       # the arrow and the edges
    if cls in ("Static", "Button", "ComboBox") and text_width > room:
        problems.append(f"'{text}' is {text_width} wide in {room}")
for i, a in enumerate(controls):
    for b in controls[i + 1:]:
        if (a[2] < b[2] + b[4] and b[2] < a[2] + a[4] and a[3] < b[3] + b[5] and b[3] < a[3] + a[5]):
            problems.append(f"'{a[7] or a[0]}' {a[2:6]} and '{b[7] or b[0]}' {b[2:6]} overlap")
if len(controls) < 12:
    problems.append(f"only {len(controls)} controls read")
if problems:
    sys.exit("; ".join(problems))
PY
  ); then
    pass "$2: every text is whole and no controls overlap"
  else
    fail "$2: $said"
  fi
}

# Passes when the two pictures differ in some pixels.
expect_change() {  # before, after, what
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1)
  if [ -n "$differing" ] && [ "${differing%% *}" != 0 ] && [[ ${differing%% *} =~ ^[0-9.e+]+$ ]]; then
    pass "$3 ($differing pixels differ)"
  else
    fail "$3: the pictures do not differ ($differing)"
  fi
}
