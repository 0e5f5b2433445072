# Sourced by every test script after it sets report_name: counts the checks,
# gives the script a scratch folder of its own and runs its clean-up however
# it ends. The closing line "NAME: N passed, N failed" is what scripts/test.sh
# reads.
passed=0
failed=0
pass() { echo "  ok: $1"; passed=$((passed + 1)); }
fail() { echo "  FAILED: $1"; failed=$((failed + 1)); }

# Prints the closing line and ends the script; its exit code is 0 only when
# no check failed.
finish() {
  echo "$report_name: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# Ends the script before its checks, when what they need is missing.
give_up() {  # message
  echo "$report_name: $1"
  failed=$((failed + 1))
  finish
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
