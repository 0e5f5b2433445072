#!/usr/bin/env bash
# Runs every test: the unit tests natively, under AddressSanitizer and
# UndefinedBehaviorSanitizer, with every number text through std::to_chars
# and std::from_chars (where they also check that this build computes byte
# for byte what the native one wrote), and cross-compiled under Wine, where
# they also check that the Windows build computes byte for byte what the
# native one wrote, and the native build checks the Windows build's digests in
# turn; the end-to-end tests of the dialog and the programs; the Windows
# package as a user gets it, built again from two clones and compared byte for
# byte; the Python package; the library installed as a CMake package with the
# example tool built against it; the documents' install steps, run as written;
# each fuzz target for a minute.
# Every test is in ctest under a label (unit, sanitize, windows, e2e, package,
# fuzz), which this script runs label by label, each run writing its results
# as JUnit XML into build/test-results; the native build's unit and windows
# labels run as one, since ctest orders the tests that write the two builds'
# digests before the comparisons that read them (its fixtures) only within a
# run. One test or one label runs alone with ctest (see the README).
# The summary counts ctest's tests: each unit test (one GoogleTest test) is
# one, each script test, with all of its checks, is one (its log in
# build/test-logs lists them). A test that was skipped (a script that ended
# with code 77, a GoogleTest skip) is counted and named as skipped; one that
# did not run for another reason, as failed; never as passed.
# Installs and builds what is missing first. Every test has a time limit. The
# exit code is 0 only when no test failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1
# A locale generated just now is seen only by a new shell, so start again once.
[ -n "${GAIBU_SET_UP:-}" ] || GAIBU_SET_UP=1 exec bash "$root/scripts/$(basename "$0")" "$@"
bash scripts/build.sh --tested native asan standard-numbers windows fuzz || exit 1

results="$root/build/test-results"
# This run's results, logs and digests alone.
rm -rf "$results" "$root/build/test-logs" "$root/build/digests"
mkdir -p "$results"

# Runs the tests of the labels (a regular expression) of one build with ctest,
# and keeps where their results are and how ctest ended, for the summary.
runs=()
run_ctest() {  # name of the run, build folder, labels, ctest options...
  local name=$1 build=$2 labels=$3 status
  shift 3
  ctest --test-dir "$build" -L "$labels" --no-tests=error --output-junit "$results/$name.xml" "$@"
  status=$?
  runs+=("$results/$name.xml" "$status")
}

echo "== native unit tests, and under Wine the Windows build's and the C interface's beside gaibu.dll"
# The native digests first, then the Windows unit tests, which compare theirs
# with them, then the native build's comparison with the Windows digests.
run_ctest native build/native '^(unit|windows)$' --output-on-failure -j 2 --timeout 900

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest asan build/asan '^sanitize$' --output-on-failure -j 2 --timeout 1800

echo "== unit tests with every number through std::to_chars/from_chars, its digests and replies against the native build's"
run_ctest standard-numbers build/standard-numbers '^unit$' --output-on-failure -j 2 --timeout 900

# The fuzz targets, one at a time on one core, beside the end-to-end and the
# package tests, which wait on Wine and its dialogs more than they compute;
# their output follows those tests'.
fuzz_log="$results/fuzz.log"
GAIBU_FUZZ_JOBS=1 ctest --test-dir build/native -L '^fuzz$' --no-tests=error --output-junit "$results/fuzz.xml" \
  --output-on-failure --timeout $((4 * ${GAIBU_FUZZ_SECONDS:-60} + 1200)) >"$fuzz_log" 2>&1 &
fuzz_pid=$!

source scripts/wine-env.sh
# The prefix stays this run's until it ends; the tests below use it under the
# same lock, which they inherit. Where it cannot be had they fail.
wine_ready || echo "the Wine prefix $WINEPREFIX cannot be used"

echo "== end-to-end: the dialog under Wine (its preview, failing saves, large inputs), the programs natively"
run_ctest e2e build/native '^e2e$' --output-on-failure

echo "== the package: as a user gets it, reproducible, the Python package, the C exports, the CMake package, the documents' install steps"
run_ctest package build/native '^package$' --output-on-failure

echo "== fuzzing: a minute for each target (run beside the tests above)"
wait "$fuzz_pid"
fuzz_status=$?
cat "$fuzz_log"
runs+=("$results/fuzz.xml" "$fuzz_status")

echo "== summary"
/usr/bin/python3 scripts/test_summary.py "${runs[@]}"
