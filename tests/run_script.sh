#!/usr/bin/env bash
# Runs one test script or Windows test program for ctest, shows its output and
# keeps it in build/test-logs/NAME.log (GAIBU_TEST_LOGS names another folder),
# where scripts/test.sh counts its checks. It passes only when the script's
# closing line ("NAME: N passed, 0 failed, ...") or the test program's summary
# says that nothing failed; a script that ended without it fails.
#   tests/run_script.sh NAME COMMAND...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
shift
logs=${GAIBU_TEST_LOGS:-$root/build/test-logs}
mkdir -p "$logs"
log=$logs/$name.log
"$@" 2>&1 | tr -d '\r' | tee "$log"
status=${PIPESTATUS[0]}

closing=$(grep -E '^[A-Za-z0-9 ._-]+: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$' "$log" | tail -n 1)
if [ -n "$closing" ]; then
  [[ $closing =~ :\ [0-9]+\ passed,\ 0\ failed ]] && [ "$status" -eq 0 ]
  exit
fi
# A GoogleTest program: its summary, and no failed test.
if grep -qE '^\[  PASSED  \] [0-9]+ tests?\.' "$log" && ! grep -qE '^\[  FAILED  \]' "$log"; then
  exit "$status"
fi
echo "$name ended without its closing line (exit code $status)"
exit 1
