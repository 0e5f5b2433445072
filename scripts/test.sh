#!/usr/bin/env bash
# Runs every test: the unit tests natively, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and cross-compiled under Wine, where they also
# check that the Windows build computes byte for byte what the native one
# wrote; runs the end-to-end tests of the dialog; builds the Windows package
# and runs it as a user would, builds it again from two clones and compares
# the bytes; installs the library and builds the example tool against it;
# fuzzes each target for a minute; last, the native build checks the Windows
# build's digests in turn.
# Installs and builds what is missing first.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1
# A locale generated just now is seen only by a new shell, so start again once.
[ -n "${GAIBU_SET_UP:-}" ] || GAIBU_SET_UP=1 exec bash "$root/scripts/$(basename "$0")" "$@"
bash scripts/build.sh native asan windows || exit 1

passed=0
failed=0
count_ctest() {  # adds the counts of a ctest summary line
  local line total bad
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  passed=$((passed + total - bad)); failed=$((failed + bad))
}
count_gtest() {  # adds the counts of a GoogleTest summary
  local ok bad
  ok=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$1" | sed -E 's/.* ([0-9]+) tests?.*/\1/' | tail -n 1)
  bad=$(grep -E '^\[  FAILED  \] [0-9]+ tests?, listed below' "$1" | sed -E 's/.* ([0-9]+) tests?,.*/\1/' | tail -n 1)
  if [ -z "$ok" ] && [ -z "$bad" ]; then failed=$((failed + 1)); return; fi
  passed=$((passed + ${ok:-0})); failed=$((failed + ${bad:-0}))
}

count_summary() {  # adds the counts of a "NAME: N passed, N failed" line
  local line
  line=$(grep -E "^$1: [0-9]+ passed, [0-9]+ failed" "$2" | tail -n 1)
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  passed=$((passed + $(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$line")))
  failed=$((failed + $(sed -E 's/.* ([0-9]+) failed/\1/' <<<"$line")))
}

logs="$root/build/test-logs"
digests="$root/build/digests"
rm -rf "$logs" "$digests"
mkdir -p "$logs" "$digests/native" "$digests/windows"

echo "== native unit tests"
GAIBU_DIGEST_DIR="$digests/native" ctest --test-dir build/native --output-on-failure -j 2 2>&1 | tee "$logs/native.log" | tail -n 4
count_ctest "$logs/native.log"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j 2 2>&1 | tee "$logs/asan.log" | tail -n 4
count_ctest "$logs/asan.log"

echo "== Windows unit tests under Wine"
source scripts/wine-env.sh
# The prefix stays this run's until it ends; the scripts below use it under
# the same lock.
if wine_ready; then
  GAIBU_DIGEST_DIR="Z:$digests/windows" GAIBU_OTHER_DIGEST_DIR="Z:$digests/native" \
    timeout 3600 "$WINE" build/windows/tests/unit_tests.exe 2>&1 | tr -d '\r' > "$logs/windows.log"
  [ "${PIPESTATUS[0]}" -ne 124 ] || echo "the Windows unit tests did not end within 3600 s" | tee -a "$logs/windows.log"
  grep -E '^\[  (PASSED|FAILED)  \]|Failure|differs|missing' "$logs/windows.log" | tail -n 20
  count_gtest "$logs/windows.log"
  wine_stop
else
  failed=$((failed + 1))
fi

echo "== end-to-end tests of the dialog under Wine"
bash tests/e2e/run.sh "$root/build/windows" "$root/build/native" 2>&1 | tee "$logs/e2e.log" | grep -vE '^  ok: '
count_summary e2e "$logs/e2e.log"

echo "== failing saves, natively and under Wine"
bash tests/e2e/faults.sh "$root/build/windows" "$root/build/native" 2>&1 | tee "$logs/faults.log" | grep -vE '^  ok: '
count_summary faults "$logs/faults.log"

echo "== the programs under a memory limit, natively"
bash tests/e2e/memory.sh "$root/build/native" 2>&1 | tee "$logs/memory.log" | grep -vE '^  ok: '
count_summary memory "$logs/memory.log"

echo "== file names that are not UTF-8, natively"
bash tests/e2e/byte_names.sh "$root/build/native" 2>&1 | tee "$logs/byte-names.log" | grep -vE '^  ok: '
count_summary "byte names" "$logs/byte-names.log"

echo "== the dialog under Wine on large and strange inputs"
bash tests/e2e/large_inputs.sh "$root/build/windows" "$root/build/native" 2>&1 | tee "$logs/large.log" | grep -vE '^  ok: '
count_summary "large inputs" "$logs/large.log"

echo "== pictures of the fixtures and of the demo reply checked by xmllint"
bash tests/svg_xmllint.sh 2>&1 | tee "$logs/svg.log" | tail -n 3
count_summary "svg xmllint" "$logs/svg.log"

echo "== the Windows package as a user gets it, under Wine"
if bash scripts/package.sh "$root/build/dist" > "$logs/package-build.log" 2>&1; then
  grep '^package:' "$logs/package-build.log"
  bash tests/e2e/package.sh "$root/build/dist" "$root/build/native" 2>&1 | tee "$logs/package.log" | grep -vE '^  ok: '
  count_summary package "$logs/package.log"
else
  tail -n 20 "$logs/package-build.log"
  failed=$((failed + 1))
fi

echo "== the package built twice from two clones: byte-identical"
bash tests/package/reproducible.sh 2>&1 | tee "$logs/reproducible.log" | grep -vE '^  ok: '
count_summary reproducible "$logs/reproducible.log"

echo "== the exchange library installed as a CMake package, and the example tool built against it"
bash tests/package/consumer.sh "$root/build/windows" "$root/build/native" 2>&1 | tee "$logs/consumer.log" | grep -vE '^  ok: '
count_summary consumer "$logs/consumer.log"

echo "== fuzzing: a minute for each target"
bash fuzz/run.sh "${GAIBU_FUZZ_SECONDS:-60}" 2>&1 | tee "$logs/fuzz.log"
count_summary fuzz "$logs/fuzz.log"

echo "== native and Windows digests and replies"
# The unit test that compares the two builds, from the native side; a skip
# (no Windows digests) counts as a failure here.
GAIBU_OTHER_DIGEST_DIR="$digests/windows" timeout 900 build/native/tests/unit_tests \
  --gtest_filter=CrossBuild.SameAsTheOtherBuild > "$logs/cross-build.log" 2>&1
if grep -q '^\[       OK \] CrossBuild.SameAsTheOtherBuild' "$logs/cross-build.log"; then
  echo "identical: $(ls "$digests/windows" | wc -l) files"
  passed=$((passed + 1))
else
  echo "the native and the Windows build computed different results (or one of them none):"
  grep -vE '^\[|^Note: |^$' "$logs/cross-build.log" | head -n 40
  failed=$((failed + 1))
fi

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
