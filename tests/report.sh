# Sourced by every test script after it sets report_name: counts the checks,
# gives the script a scratch folder of its own and runs its clean-up however
# it ends. The check lines and the closing line "NAME: N passed, N failed,
# N skipped" are for people to read; ctest goes by the exit code alone:
# 0 passed, 1 failed, 77 skipped (the tests' SKIP_RETURN_CODE).
passed=0
failed=0
skipped=0
pass() { echo "  ok: $1"; passed=$((passed + 1)); }
fail() { echo "  FAILED: $1"; failed=$((failed + 1)); }
# A check that could not run here, with the reason; counted apart, never as passed.
skip() { echo "  SKIPPED: $1"; skipped=$((skipped + 1)); }

# Prints the closing line and ends the script: 1 when a check failed or none
# ran, else 77 when a check was skipped, so that a test which did not run
# whole is reported as skipped and never as passed, else 0.
finish() {
  echo "$report_name: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ] || exit 1
  [ "$skipped" -eq 0 ] || exit 77
  [ "$passed" -gt 0 ] || { echo "$report_name: no check ran"; exit 1; }
  exit 0
}
# Ends the script before its checks, when what they need is missing: a
# failure, since the test command provides all of it.
give_up() {  # message
  echo "$report_name: $1"
  failed=$((failed + 1))
  finish
}

# Runs a command with a time limit; when it does not end in time it is ended
# (killed 10 s later if it will not stop), the message names what did not
# end, and the status is 124. Otherwise the status is the command's own.
bounded() {  # seconds, what, command...
  local seconds=$1 what=$2 status=0
  shift 2
  timeout --kill-after=10 "$seconds" "$@" || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "  $what did not end within $seconds s; ended it" >&2
    return 124
  fi
  return "$status"
}

# Runs a test program of GoogleTest with a filter and passes only when exactly
# the named tests ran and passed: a filter that matches nothing runs nothing
# and still exits with code 0.
gtest_passes() {  # what, program, test names... (extra arguments after --)
  local what=$1 program=$2 log name filter="" status=0 expected=0 ran
  shift 2
  local names=() extra=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do names+=("$1"); shift; done
  [ $# -gt 0 ] && shift && extra=("$@")
  for name in "${names[@]}"; do filter=${filter:+$filter:}$name; expected=$((expected + 1)); done
  log=$(mktemp "${TMPDIR:-/tmp}/gaibu-gtest.XXXXXXXX")
  bounded 300 "$what" "$program" --gtest_filter="$filter" "${extra[@]}" >"$log" 2>&1 || status=$?
  ran=$(tr -d '\r' <"$log" | grep -cE '^\[       OK \] ')
  local missing=""
  for name in "${names[@]}"; do
    tr -d '\r' <"$log" | grep -qxE "\[       OK \] ${name//./\\.} \([0-9]+ ms\)" || missing="$missing $name"
  done
  if [ "$status" -eq 0 ] && [ "$ran" -eq "$expected" ] && [ -z "$missing" ] &&
     tr -d '\r' <"$log" | grep -qE "^\[  PASSED  \] $expected tests?\.$"; then
    pass "$what"
  else
    fail "$what (exit code $status; not passed:${missing:- none}; $(tr -d '\r' <"$log" | grep -E '^\[  (PASSED|SKIPPED|FAILED) ' | head -n 3 | tr '\n' ' '))"
  fi
  rm -f "$log"
}

# Commands to run when the script ends, the last added first, so that what
# was started last is stopped first. A script keeps a single exit trap.
exit_actions=()
at_exit() { exit_actions=("$1" "${exit_actions[@]}"); }
run_exit_actions() {
  local status=$? action
  trap - EXIT
  for action in "${exit_actions[@]}"; do eval "$action" || true; done
  return "$status"
}
trap run_exit_actions EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A scratch folder of the script's own (so that runs side by side never share
# one), removed when the script ends.
new_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/gaibu-test.XXXXXXXX") || give_up "no scratch folder could be made"
  at_exit 'rm -rf "$scratch"'
}
