#!/usr/bin/env bash
# Runs one test script or Windows test program for ctest, shows its output and
# keeps it for people to read in build/test-logs/NAME.log (GAIBU_TEST_LOGS
# names another folder). Ends with the command's exit code, which alone says
# how the test went: 0 passed, 77 skipped, anything else failed.
#   tests/run_script.sh NAME COMMAND...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
shift
logs=${GAIBU_TEST_LOGS:-$root/build/test-logs}
mkdir -p "$logs"
# The Windows programs end their lines in CR LF.
"$@" 2>&1 | tr -d '\r' | tee "$logs/$name.log"
exit "${PIPESTATUS[0]}"
