#!/usr/bin/env bash
# Runs every test: the unit tests natively, under AddressSanitizer and
# UndefinedBehaviorSanitizer, with every number text through std::to_chars
# and std::from_chars (where they also check that this build computes byte
# for byte what the native one wrote), and cross-compiled under Wine, where
# they also check that the Windows build computes byte for byte what the
# native one wrote; runs the end-to-end tests of the dialog; builds the
# Windows package and runs it as a user would, builds it again from two
# clones and compares the bytes; installs the library and builds the example tool against it;
# fuzzes each target for a minute; last, the native build checks the Windows
# build's digests in turn.
# Installs and builds what is missing first. Every step has a time limit;
# a test that did not run is counted as skipped, never as passed.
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
# Adds the counts of a "NAME: N passed, N failed, N skipped" line.
count_summary() {  # name, log
  local line
  line=$(grep -E "^$1: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$" "$2" | tail -n 1)
  if [ -z "$line" ]; then
    echo "  $1 ended without its closing line"
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + $(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$line")))
  failed=$((failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")))
  if [[ $line == *skipped ]]; then skipped=$((skipped + $(sed -E 's/.* ([0-9]+) skipped$/\1/' <<<"$line"))); fi
}

# Runs one test script within a time limit, its log kept, the checks that
# passed left out of the terminal; a script that is ended for its time fails.
run_script() {  # name as in its closing line, log, seconds, command...
  local name=$1 log=$2 seconds=$3 status
  shift 3
  timeout --kill-after=30 "$seconds" "$@" 2>&1 | tee "$log" | grep -vE '^  ok: '
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "  $name did not end within $seconds s; ended it" | tee -a "$log"
    failed=$((failed + 1))
  fi
  count_summary "$name" "$log"
}

logs="$root/build/test-logs"
digests="$root/build/digests"
rm -rf "$logs" "$digests"
mkdir -p "$logs" "$digests/native" "$digests/asan" "$digests/standard-numbers" "$digests/windows"

# The comparison of the two builds runs once the Windows digests exist: under
# Wine against the native ones, and last from the native side.
echo "== native unit tests"
GAIBU_DIGEST_DIR="$digests/native" ctest --test-dir build/native --output-on-failure -j 2 --timeout 900 \
  -E '^CrossBuild\.SameAsTheOtherBuild$' 2>&1 | tee "$logs/native.log" | tail -n 4
count_ctest "$logs/native.log"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
GAIBU_DIGEST_DIR="$digests/asan" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j 2 --timeout 1800 -E '^CrossBuild\.SameAsTheOtherBuild$' 2>&1 |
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
GAIBU_DIGEST_DIR="$digests/standard-numbers" ctest --test-dir build/standard-numbers --output-on-failure -j 2 \
  --timeout 900 -E '^CrossBuild\.SameAsTheOtherBuild$' 2>&1 | tee "$logs/standard-numbers.log" | tail -n 4
count_ctest "$logs/standard-numbers.log"
echo "== its digests and replies against the native build's"
compare_digests build/standard-numbers/tests/unit_tests "$digests/native" "$logs/standard-numbers-cross.log" \
  "the native build and the one with every number through std::to_chars/from_chars"

# Runs a GoogleTest program of the Windows build under Wine within a time
# limit and adds its counts.
run_windows_tests() {  # what, seconds, log, program
  local what=$1 seconds=$2 log=$3 program=$4
  timeout --kill-after=30 "$seconds" "$WINE" "$program" 2>&1 | tr -d '\r' > "$log"
  case ${PIPESTATUS[0]} in
    124|137) echo "$what did not end within $seconds s; ended them" | tee -a "$log" ;;
  esac
  grep -E '^\[  (PASSED|FAILED|SKIPPED) \]|Failure|differs|missing' "$log" | tail -n 20
  count_gtest "$log"
}

echo "== Windows unit tests under Wine"
source scripts/wine-env.sh
# The prefix stays this run's until it ends; the scripts below use it under
# the same lock.
if wine_ready; then
  GAIBU_DIGEST_DIR="Z:$digests/windows" GAIBU_OTHER_DIGEST_DIR="Z:$digests/native" \
    run_windows_tests "the Windows unit tests" 3600 "$logs/windows.log" build/windows/tests/unit_tests.exe
  echo "== the C interface's tests under Wine, beside gaibu.dll"
  run_windows_tests "the C interface's tests" 1200 "$logs/windows-c-api.log" build/windows/capi/c_api_tests.exe
  wine_stop
else
  failed=$((failed + 1))
fi

echo "== end-to-end tests of the dialog under Wine"
run_script e2e "$logs/e2e.log" 1800 bash tests/e2e/run.sh "$root/build/windows" "$root/build/native"

echo "== the dialog's preview, readout, placement and DPI under Wine"
run_script preview "$logs/preview.log" 1200 bash tests/e2e/preview.sh "$root/build/windows" "$root/build/native"

echo "== failing saves, natively and under Wine"
run_script faults "$logs/faults.log" 1800 bash tests/e2e/faults.sh "$root/build/windows" "$root/build/native"

echo "== the programs under a memory limit, natively"
run_script memory "$logs/memory.log" 1200 bash tests/e2e/memory.sh "$root/build/native"

echo "== the headless front end's report and tolerance, natively"
run_script cli "$logs/cli.log" 600 bash tests/e2e/cli.sh "$root/build/native"

echo "== file names that are not UTF-8, natively"
run_script "byte names" "$logs/byte-names.log" 600 bash tests/e2e/byte_names.sh "$root/build/native"

echo "== the dialog under Wine on large and strange inputs"
run_script "large inputs" "$logs/large.log" 2400 bash tests/e2e/large_inputs.sh "$root/build/windows" "$root/build/native"

echo "== pictures of the fixtures and of the demo reply checked by xmllint"
run_script "svg xmllint" "$logs/svg.log" 600 bash tests/svg_xmllint.sh

echo "== the Windows package as a user gets it, under Wine"
timeout --kill-after=30 1800 bash scripts/package.sh "$root/build/dist" > "$logs/package-build.log" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
  grep '^package:' "$logs/package-build.log"
  run_script package "$logs/package.log" 900 bash tests/e2e/package.sh "$root/build/dist" "$root/build/native"
else
  tail -n 20 "$logs/package-build.log"
  [ "$status" -ne 124 ] || echo "  building the package did not end within 1800 s; ended it"
  failed=$((failed + 1))
fi

echo "== the package built twice from two clones, the second in another environment: byte-identical"
run_script reproducible "$logs/reproducible.log" 3600 bash tests/package/reproducible.sh

echo "== the Python package on the C interface"
run_script python "$logs/python.log" 900 bash tests/python.sh "$root/build/native"

echo "== the C interface's shared libraries export it and nothing else"
run_script "c exports" "$logs/c-exports.log" 300 bash tests/package/c_exports.sh "$root/build/native" "$root/build/windows"

echo "== the exchange library installed as a CMake package, and the example tool built against it"
run_script consumer "$logs/consumer.log" 1800 bash tests/package/consumer.sh "$root/build/windows" "$root/build/native"

echo "== fuzzing: a minute for each target"
run_script fuzz "$logs/fuzz.log" $((4 * ${GAIBU_FUZZ_SECONDS:-60} + 1200)) bash fuzz/run.sh "${GAIBU_FUZZ_SECONDS:-60}"

echo "== native and Windows digests and replies"
# The unit test that compares the two builds, from the native side.
compare_digests build/native/tests/unit_tests "$digests/windows" "$logs/cross-build.log" \
  "the native and the Windows build"

echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
