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
bash scripts/build.sh native windows >/dev/null
source scripts/wine-env.sh

demo="$root/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp build/windows/app/win32/parabola.exe "$demo/"
cp samples/JWC_TEMP.TXT "$demo/JWC_TEMP.TXT"
wine_ready

own_display=""
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  display_number=$(( 90 + RANDOM % 100 ))
  Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  own_display=$!
  # Wine's helper processes go first, so that none complains of the display going away.
  trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; kill $own_display >/dev/null 2>&1 || true' EXIT
  export DISPLAY=":$display_number"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

echo "== starting the tool in $demo"
(cd "$demo" && exec "$WINE" parabola.exe) &
tool=$!
if [ -n "$own_display" ]; then
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name 'Zento' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 0.5
  echo "(no display: pressing OK on a virtual one)"
  # Without a window manager the new window gets the keyboard only when asked.
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  xdotool key Return
else
  echo "(the dialog is on your display: press OK or Cancel)"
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
