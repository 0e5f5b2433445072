#!/usr/bin/env bash
# Times the dialog under Wine against an empty Windows program that opens and
# closes a window, in the same run: from process start to a visible window,
# and from pressing Enter (OK, with 10000 divisions) to the process's end.
# Then times what a key typed into a box costs at 10000 divisions (the
# preview's construction, readout and drawing), natively and under Wine.
#
#   bench/bench_dialog.sh [runs]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
source "$root/scripts/wine-env.sh"
source "$root/scripts/virtual-display.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/gaibu-bench.XXXXXXXX") || exit 1
# Wine's programs end before the display goes away.
trap 'wine_stop; stop_virtual_display; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
mkdir -p "$work/tool" "$work/empty"
cp "$root/build/windows/app/win32/parabola.exe" "$work/tool/"
cp "$root/build/windows/tests/empty_window.exe" "$work/empty/"
printf 'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\n' > "$work/tool/JWC_TEMP.TXT"
printf '50\r\n50\r\n10000\r\n1\r\n100\r\n' > "$work/tool/parabola.dat"

start_virtual_display || { echo "bench_dialog: no virtual display could be started" >&2; exit 1; }
wine_ready || { echo "bench_dialog: the Wine prefix $WINEPREFIX cannot be used" >&2; exit 1; }
"$WINESERVER" -p 2>/dev/null  # keep the server running between the runs, as on a used machine
# Seconds to wait for a window and for a program's end.
patience=60

now() { date +%s.%N; }

# Prints "start end" in seconds for one run of the program in the folder;
# ends the benchmark when the window does not appear or the program does not
# end in time.
time_one() {  # folder, exe
  local t0 t1 t2 t3 window pid deadline
  printf 'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\n' > "$1/JWC_TEMP.TXT"
  t0=$(now)
  (cd "$1" && exec "$WINE" "$2") >/dev/null 2>&1 &
  pid=$!
  deadline=$((SECONDS + patience))
  window=""
  while [ -z "$window" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "bench_dialog: $2 showed no window within $patience s" >&2
      end_process "$pid" "$2"
      return 1
    fi
    window=$(xdotool search --onlyvisible --name 'Zento' 2>/dev/null | head -n 1)
  done
  t1=$(now)
  sleep 0.3
  timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1
  t2=$(now)
  xdotool key Return
  if ! wait_for_end "$pid" "$patience"; then
    echo "bench_dialog: $2 was still running $patience s after Enter" >&2
    end_process "$pid" "$2"
    return 1
  fi
  wait "$pid"
  t3=$(now)
  echo "$(echo "$t1 - $t0" | bc) $(echo "$t3 - $t2" | bc)"
}

tool_start=0; tool_end=0; empty_start=0; empty_end=0
for i in $(seq "$runs"); do
  times=$(time_one "$work/empty" empty_window.exe) || exit 1
  read -r s e <<<"$times"
  empty_start=$(echo "$empty_start + $s" | bc); empty_end=$(echo "$empty_end + $e" | bc)
  times=$(time_one "$work/tool" parabola.exe) || exit 1
  read -r s e <<<"$times"
  tool_start=$(echo "$tool_start + $s" | bc); tool_end=$(echo "$tool_end + $e" | bc)
done
lines=$(wc -l < "$work/tool/JWC_TEMP.TXT")
printf 'runs: %d (the reply of the last has %d lines)\n' "$runs" "$lines"
printf 'start to visible window: tool %.3f s, empty program %.3f s, ratio %.2f\n' \
  "$(echo "$tool_start / $runs" | bc -l)" "$(echo "$empty_start / $runs" | bc -l)" "$(echo "$tool_start / $empty_start" | bc -l)"
printf 'Enter to process end:    tool %.3f s, empty program %.3f s, ratio %.2f\n' \
  "$(echo "$tool_end / $runs" | bc -l)" "$(echo "$empty_end / $runs" | bc -l)" "$(echo "$tool_end / $empty_end" | bc -l)"

echo "native:"
timeout 300 "$root/build/native/bench/bench_preview" 100 | sed 's/^/  /'
echo "under Wine:"
timeout 300 "$WINE" "$root/build/windows/bench/bench_preview.exe" 100 2>/dev/null | tr -d '\r' | sed 's/^/  /'
