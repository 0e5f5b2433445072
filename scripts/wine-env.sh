# Sourced by the scripts that run the Windows build: a quiet Wine in Japanese,
# with its own prefix inside the build tree, used by one run at a time.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
# The wine launcher starts 64-bit executables with the 64-bit loader.
WINE=wine
# The server of the prefix in WINEPREFIX; -k ends its programs.
WINESERVER=wineserver
# Seconds to wait for another run to be done with the prefix.
wine_lock_patience=${GAIBU_WINE_LOCK_PATIENCE:-3600}

# Takes the prefix for this shell until it ends. Two runs with one prefix
# would share its Wine server and end each other's programs, so a second run
# waits here. Scripts started by the holder inherit the lock with
# GAIBU_WINE_LOCK and do not wait for themselves.
wine_lock() {
  [ "${GAIBU_WINE_LOCK:-}" = "$WINEPREFIX" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")" || return 1
  exec {wine_lock_fd}>>"$WINEPREFIX.lock" || return 1
  if ! flock -n "$wine_lock_fd"; then
    echo "wine: another run is using $WINEPREFIX; waiting for it up to $wine_lock_patience s" >&2
    if ! flock -w "$wine_lock_patience" "$wine_lock_fd"; then
      echo "wine: $WINEPREFIX was still in use after $wine_lock_patience s (lock: $WINEPREFIX.lock)" >&2
      exec {wine_lock_fd}>&-
      return 1
    fi
  fi
  export GAIBU_WINE_LOCK=$WINEPREFIX
}

# Waits for the prefix's Wine server to end, at most the given seconds.
wine_wait_server() {  # [seconds, default 60]
  local patience=${1:-60} code=0
  timeout "$patience" "$WINESERVER" -w >/dev/null 2>&1 || code=$?
  if [ "$code" -eq 124 ]; then
    echo "wine: the Wine server of $WINEPREFIX did not end within $patience s" >&2
    return 1
  fi
}

# Ends every program of the prefix and then its server.
wine_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  wine_wait_server
}

# Takes the prefix and makes it when it is missing.
wine_ready() {
  local code=0
  wine_lock || return 1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    timeout 300 "$WINE" wineboot --init >/dev/null 2>&1 || code=$?
    [ "$code" -ne 124 ] || echo "wine: making the prefix $WINEPREFIX did not end within 300 s" >&2
    # Wine's own fonts (Tahoma for the dialog, Marlett for the title-bar
    # buttons) where Windows keeps them, and the Japanese font linked to Tahoma
    # so that Japanese captions render in it.
    if [ -d /usr/share/wine/fonts ]; then
      cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
    code=0
    timeout 120 "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v Tahoma /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1 || code=$?
    [ "$code" -ne 124 ] || echo "wine: the font link was not written within 120 s" >&2
    # The registry is on disk once the server has ended.
    wine_wait_server 120 || true
  fi
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine: no prefix could be made in $WINEPREFIX" >&2; return 1; }
}
