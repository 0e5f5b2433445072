#!/usr/bin/env bash
# Runs every test: the unit tests natively, under AddressSanitizer and
# UndefinedBehaviorSanitizer, with every number text through std::to_chars
# and std::from_chars (where they also check that this build computes byte
# for byte what the native one wrote), and cross-compiled under Wine, where
# they also check that the Windows build computes byte for byte what the
# native one wrote; the end-to-end tests of the dialog and the programs; the
# Windows package as a user gets it, built again from two clones and compared
# byte for byte; the Python package; the library installed as a CMake package
# with the example tool built against it; the documents' install steps, run as
# written; each fuzz target for a minute; last, the native build checks the
# Windows build's digests in turn.
# Every test is in ctest under a label (unit, sanitize, windows, e2e, package,
# fuzz), which this script runs in order, counting each script's checks from
# the log it leaves in build/test-logs; one test or one label runs alone with
# ctest (see the README).
# Installs and builds what is missing first. Every test has a time limit; a
# test that did not run is counted as skipped, never as passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1
# A locale generated just now is seen only by a new shell, so start again once.
[ -n "${GAIBU_SET_UP:-}" ] || GAIBU_SET_UP=1 exec bash "$root/scripts/$(basename "$0")" "$@"
bash scripts/build.sh native asan standard-numbers windows || exit 1

passed=0
failed=0
skipped=0

# Adds the counts of a ctest run from its line per test ("Passed",
# "***Skipped", anything else fails), which must add up to its summary.
count_ctest() {  # log
  local total ok skip bad
  total=$(sed -nE 's/.*[0-9]+% tests passed, [0-9]+ tests? failed out of ([0-9]+).*/\1/p' "$1" | tail -n 1)
  ok=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec' "$1")
  skip=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$1")
  bad=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$1" | grep -cvE ' +Passed +[0-9.]+ sec|\*\*\*Skipped')
  if [ -z "$total" ] || [ $((ok + skip + bad)) -ne "$total" ]; then
    echo "  the ctest log does not add up: $ok passed, $skip skipped, $bad failed, out of ${total:-?}"
    failed=$((failed + 1))
  fi
  grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$1" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*/  skipped: \1/'
  passed=$((passed + ok)); skipped=$((skipped + skip)); failed=$((failed + bad))
}
# Adds the counts of a GoogleTest summary.
count_gtest() {  # log
  local ok bad skip
  ok=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$1" | tail -n 1)
  bad=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' "$1" | tail -n 1)
  skip=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?, listed below.*/\1/p' "$1" | tail -n 1)
  if [ -z "$ok" ] && [ -z "$bad" ]; then failed=$((failed + 1)); return; fi
  grep -E '^\[  SKIPPED \] [A-Za-z]' "$1" | sed -E 's/^\[  SKIPPED \] /  skipped: /'
  passed=$((passed + ${ok:-0})); failed=$((failed + ${bad:-0})); skipped=$((skipped + ${skip:-0}))
}
logs="$root/build/test-logs"
digests="$root/build/digests"
rm -rf "$logs" "$digests"
mkdir -p "$logs" "$digests/native" "$digests/asan" "$digests/standard-numbers" "$digests/windows"

# The comparison of the two builds runs once the Windows digests exist: under
# Wine against the native ones, and last from the native side.
echo "== native unit tests"
GAIBU_DIGEST_DIR="$digests/native" ctest --test-dir build/native -L "^unit$" --output-on-failure -j 2 --timeout 900 \
  -E '^CrossBuild\.SameAsTheOtherBuild$' 2>&1 | tee "$logs/native.log" | tail -n 4
count_ctest "$logs/native.log"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
GAIBU_DIGEST_DIR="$digests/asan" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -L "^sanitize$" --output-on-failure -j 2 --timeout 1800 -E '^CrossBuild\.SameAsTheOtherBuild$' 2>&1 |
  tee "$logs/asan.log" | tail -n 4
count_ctest "$logs/asan.log"

# Runs the unit test that compares this build's digests with another's. It
# must run and pass: a skip (no digests of the other build) or a filter that
# ran nothing fails.
compare_digests() {  # program, the other build's digests, log, the two builds
  local program=$1 other=$2 log=$3 builds=$4 status
  GAIBU_OTHER_DIGEST_DIR="$other" timeout --kill-after=30 900 "$program" \
    --gtest_filter=CrossBuild.SameAsTheOtherBuild > "$log" 2>&1
  status=$?
  if [ "$status" -eq 0 ] && grep -qE '^\[       OK \] CrossBuild\.SameAsTheOtherBuild \(' "$log" &&
     grep -qxE '\[  PASSED  \] 1 test\.' "$log"; then
    echo "identical: $(ls "$other" | wc -l) files"
    passed=$((passed + 1))
  else
    [ "$status" -ne 124 ] || echo "the comparison did not end within 900 s; ended it"
    echo "$builds computed different results (or one of them none):"
    grep -vE '^\[ +(RUN|OK) +\]|^Note: |^$' "$log" | head -n 40
    failed=$((failed + 1))
  fi
}

echo "== unit tests with every number through std::to_chars/from_chars"
GAIBU_DIGEST_DIR="$digests/standard-numbers" ctest --test-dir build/standard-numbers -L "^unit$" --output-on-failure -j 2 \
  --timeout 900 -E '^CrossBuild\.SameAsTheOtherBuild$' 2>&1 | tee "$logs/standard-numbers.log" | tail -n 4
count_ctest "$logs/standard-numbers.log"
echo "== its digests and replies against the native build's"
compare_digests build/standard-numbers/tests/unit_tests "$digests/native" "$logs/standard-numbers-cross.log" \
  "the native build and the one with every number through std::to_chars/from_chars"

# Adds the counts of the checks of one test that a script (or the Windows
# build's test program) ran, from the log tests/run_script.sh keeps: its
# closing line, or its GoogleTest summary. A test that ctest saw fail but whose
# log counts no failure (ended for its time, say) adds one failure.
count_script_test() {  # name, ctest's verdict
  local name=$1 verdict=$2 log="$logs/$1.log" line before=$failed
  line=$(grep -E '^[A-Za-z0-9 ._-]+: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$' "$log" 2>/dev/null | tail -n 1)
  if [ -n "$line" ]; then
    echo "$line"
    passed=$((passed + $(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$line")))
    failed=$((failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")))
    if [[ $line == *skipped ]]; then skipped=$((skipped + $(sed -E 's/.* ([0-9]+) skipped$/\1/' <<<"$line"))); fi
    grep -E '^  (FAILED|SKIPPED): ' "$log" | head -n 20
  elif [ -f "$log" ] && grep -qE '^\[  (PASSED|FAILED)  \]' "$log"; then
    grep -E '^\[  (PASSED  |FAILED  |SKIPPED )\]|Failure|differs|missing' "$log" | tail -n 20
    count_gtest "$log"
  else
    echo "  $name ended without its closing line"
    [ ! -f "$log" ] || tail -n 10 "$log"
    failed=$((failed + 1))
    return
  fi
  if [ "$verdict" != Passed ] && [ "$failed" -eq "$before" ]; then
    echo "  $name: $verdict"
    failed=$((failed + 1))
  fi
}

# Runs the tests of one label of the native build's ctest, one after another,
# each within its own time limit, and adds their counts; a label that runs no
# test fails.
run_label() {  # label, ctest options...
  local label=$1 output="$logs/ctest-$1.log" name verdict ran=0
  shift
  ctest --test-dir build/native -L "^$label\$" "$@" > "$output" 2>&1
  while read -r name verdict; do
    echo "-- $name"
    count_script_test "$name" "$verdict"
    ran=$((ran + 1))
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+ *(\*\*\*)?([A-Za-z]+).*/\1 \3/p' "$output")
  if [ "$ran" -eq 0 ]; then
    echo "  no test of the label $label ran:"
    tail -n 5 "$output"
    failed=$((failed + 1))
  fi
}
export GAIBU_TEST_LOGS=$logs

echo "== Windows unit tests under Wine, and the C interface's beside gaibu.dll"
source scripts/wine-env.sh
# The prefix stays this run's until it ends; the tests below use it under the
# same lock, which they inherit.
if wine_ready; then
  GAIBU_DIGEST_DIR="Z:$digests/windows" GAIBU_OTHER_DIGEST_DIR="Z:$digests/native" run_label windows
else
  failed=$((failed + 1))
fi

echo "== end-to-end: the dialog under Wine (its preview, failing saves, large inputs), the programs natively"
run_label e2e

echo "== the package: as a user gets it, reproducible, the Python package, the C exports, the CMake package, the documents' install steps"
run_label package

echo "== fuzzing: a minute for each target"
run_label fuzz --timeout $((4 * ${GAIBU_FUZZ_SECONDS:-60} + 1200))

echo "== native and Windows digests and replies"
# The unit test that compares the two builds, from the native side.
compare_digests build/native/tests/unit_tests "$digests/windows" "$logs/cross-build.log" \
  "the native and the Windows build"

echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
