# Sourced by the scripts that drive programs on a virtual display: starts Xvfb
# on a display number it picks itself (-displayfd), so that runs side by side
# never meet on one display, and waits for processes with a bound, so that
# nothing hangs when a program or the server does not behave.

# Starts Xvfb, waits until it reports its display and exports DISPLAY; sets
# virtual_display_pid. Returns 1 with a message when no display comes up
# within virtual_display_patience seconds.
start_virtual_display() {
  local patience=${virtual_display_patience:-30} file number="" ready="" deadline
  file=$(mktemp "${TMPDIR:-/tmp}/gaibu-display.XXXXXXXX") || return 1
  # The server writes the number, then a newline, once it accepts clients.
  # It must not hold the Wine prefix's lock, should the shell have it open.
  (
    [ -n "${wine_lock_fd:-}" ] && exec {wine_lock_fd}>&-
    exec Xvfb -displayfd 3 -screen 0 "${virtual_display_size:-1024x768x24}" -nolisten tcp 3>"$file" >/dev/null 2>&1
  ) &
  virtual_display_pid=$!
  deadline=$((SECONDS + patience))
  until read -r number <"$file" && [[ $number =~ ^[0-9]+$ ]] && ready=1; do
    if ! kill -0 "$virtual_display_pid" 2>/dev/null; then
      echo "Xvfb ended without reporting a display" >&2
      break
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "Xvfb reported no display within $patience s; ended it" >&2
      break
    fi
    sleep 0.1
  done
  rm -f "$file"
  if [ -z "$ready" ]; then
    stop_virtual_display
    return 1
  fi
  export DISPLAY=":$number"
}

stop_virtual_display() {
  [ -n "${virtual_display_pid:-}" ] || return 0
  end_process "$virtual_display_pid" Xvfb
  virtual_display_pid=""
}

# Waits up to the given seconds for a process to end. Returns 1 when it is
# still running then.
wait_for_end() {  # pid, seconds
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Ends a process: asks it first, and kills it when it has not ended within
# 10 seconds.
end_process() {  # pid, name for the message
  kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null || true
  wait_for_end "$1" 10 && return 0
  echo "$2 (process $1) did not end within 10 s of being asked; killed it" >&2
  kill -KILL "$1" 2>/dev/null || true
  wait_for_end "$1" 10 || echo "$2 (process $1) is still there after being killed" >&2
}
