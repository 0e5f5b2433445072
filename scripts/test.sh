#!/usr/bin/env bash
# Runs every test: the unit tests natively, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and cross-compiled under Wine; then checks that
# the native and the Windows build computed byte-identical digests; runs the
# end-to-end tests of the dialog; builds the Windows package and runs it as a
# user would, builds it again from two clones and compares the bytes; installs
# the library and builds the example tool against it; fuzzes each target for
# a minute.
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
wine_ready
GAIBU_DIGEST_DIR="Z:$digests/windows" "$WINE" build/windows/tests/unit_tests.exe 2>&1 \
  | tr -d '\r' > "$logs/windows.log"
grep -E '^\[  (PASSED|FAILED)  \]|Failure' "$logs/windows.log" | tail -n 20
count_gtest "$logs/windows.log"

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
if [ -s "$digests/native/digest.txt" ] && LC_ALL=C diff -r "$digests/native" "$digests/windows" >/dev/null; then
  echo "identical: $(ls "$digests/native" | wc -l) files"
  passed=$((passed + 1))
else
  echo "the native and the Windows build computed different results:"
  LC_ALL=C diff -rq "$digests/native" "$digests/windows"
  failed=$((failed + 1))
fi

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
