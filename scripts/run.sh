#!/usr/bin/env bash
# The tool's main job, end to end: installs and builds what is missing, lays a
# demo folder with a sample exchange file (three indicated points and the
# host's pen settings) and starts the tool there under Wine. On your display
# when there is one (press OK yourself); otherwise on a virtual display, where
# the script presses OK. Then it prints the command lines the tool wrote.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
# A locale generated just now is seen only by a new shell, so start again once.
[ -n "${GAIBU_SET_UP:-}" ] || GAIBU_SET_UP=1 exec bash "$root/scripts/$(basename "$0")" "$@"
bash scripts/build.sh --tested native windows >/dev/null
source scripts/wine-env.sh
source scripts/virtual-display.sh

demo="$root/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp build/windows/app/win32/parabola.exe "$demo/"
cp samples/JWC_TEMP.TXT "$demo/JWC_TEMP.TXT"

# A display of our own when there is none to use. It comes first, so that it
# does not hold the Wine prefix's lock.
own_display=""
if [ -z "${DISPLAY:-}" ] || ! timeout 10 xdpyinfo >/dev/null 2>&1; then
  start_virtual_display || { echo "run: no virtual display could be started" >&2; exit 1; }
  own_display=1
fi
# Wine's helper processes go first, so that none complains of the display going away.
trap 'wine_stop || true; stop_virtual_display || true' EXIT
wine_ready || { echo "run: the Wine prefix $WINEPREFIX cannot be used" >&2; exit 1; }

echo "== starting the tool in $demo"
(cd "$demo" && exec "$WINE" parabola.exe) &
tool=$!
if [ -n "$own_display" ]; then
  patience=60
  deadline=$((SECONDS + patience))
  window=""
  while [ -z "$window" ]; do
    if ! kill -0 "$tool" 2>/dev/null; then
      echo "run: the tool ended before its window appeared" >&2
      exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "run: the tool showed no window within $patience s; ended it" >&2
      end_process "$tool" "the tool"
      exit 1
    fi
    sleep 0.1
    window=$(xdotool search --onlyvisible --name 'Zento' 2>/dev/null | head -n 1 || true)
  done
  sleep 0.5
  echo "(no display: pressing OK on a virtual one)"
  # Without a window manager the new window gets the keyboard only when asked.
  timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  xdotool key Return
else
  # Time for a person to look at the dialog and press a button.
  patience=${GAIBU_RUN_PATIENCE:-600}
  echo "(the dialog is on your display: press OK or Cancel within $patience s)"
fi
if ! wait_for_end "$tool" "$patience"; then
  echo "run: the tool was still running $patience s later; ended it" >&2
  end_process "$tool" "the tool"
  exit 1
fi
wait "$tool" || true

echo "== demo/JWC_TEMP.TXT as the tool wrote it"
if head -c 3 "$demo/JWC_TEMP.TXT" | grep -q $'\xEF\xBB\xBF'; then
  tail -c +4 "$demo/JWC_TEMP.TXT" | tr -d '\r'
else
  iconv -f CP932 -t UTF-8 "$demo/JWC_TEMP.TXT" | tr -d '\r'
fi

# A picture of the reply, with the indicated points of the host's file.
build/native/tools/exchange_svg --points samples/JWC_TEMP.TXT "$demo/JWC_TEMP.TXT" "$demo/JWC_TEMP.svg"
echo "== picture of the reply: $demo/JWC_TEMP.svg"
if command -v rsvg-convert >/dev/null 2>&1; then
  rsvg-convert "$demo/JWC_TEMP.svg" -o "$demo/JWC_TEMP.png" && echo "   and as PNG: $demo/JWC_TEMP.png"
fi
