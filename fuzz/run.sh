#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds
# (default 60): fuzz/run.sh [SECONDS] [TARGET...]
# Each target starts from the committed seeds and keeps what it learns in
# build/fuzz/corpus/TARGET, so that later runs go on from there. An input
# that crashes or fails a check is kept in build/fuzz/crashes; run the target
# on that file alone to see it again. The last line sums up:
#   fuzz: N passed, N failed
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report_name=fuzz
source "$root/tests/report.sh"
seconds=${1:-60}
shift || true
targets=("$@")
# Every target of fuzz/CMakeLists.txt, each made of its NAME_fuzzer.cpp.
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*_fuzzer.cpp; do
    name=${source##*/}
    targets+=("${name%_fuzzer.cpp}")
  done
fi

bounded 1800 "building the fuzz targets" bash "$root/scripts/build.sh" fuzz || give_up "the targets do not build"
out="$root/build/fuzz"
mkdir -p "$out/crashes"
# Runs one target for its time and writes what the report needs into
# $out/$target.result: its exit status, executions, failing inputs, seconds
# and the scratch files it left.
fuzz_one() {  # target
  local target=$1 seeds corpus log tmp started status runs found left
  # A target's own seeds, or the exchange files that the reading targets share.
  seeds="$root/fuzz/corpus/$target"
  [ -d "$seeds" ] || seeds="$root/fuzz/corpus/exchange"
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  log="$out/$target.log"
  # Failing inputs are named after their target, so that targets running side
  # by side count only their own.
  found=$(ls "$out/crashes" | grep -c "^$target-")
  started=$SECONDS
  # The target's scratch files go to a folder of this run's, which must be
  # empty again when the target has ended.
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/gaibu-fuzz-run.XXXXXXXX")
  TMPDIR=$tmp ASAN_OPTIONS=detect_leaks=1 timeout --kill-after=30 $((seconds + 300)) "$out/${target}_fuzzer" \
    -max_total_time="$seconds" -timeout=20 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$target-" "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  [ "$status" -ne 124 ] || echo "  the $target target did not end within $((seconds + 300)) s; ended it" >>"$log"
  runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}')
  found=$(( $(ls "$out/crashes" | grep -c "^$target-") - found ))
  left=$(find "$tmp" -mindepth 1 | head -n 3)
  [ -n "$left" ] || rm -rf "$tmp"
  printf '%s\n' "$status" "${runs:-0}" "$found" "$((SECONDS - started))" "$(ls "$corpus" | wc -l)" "$left" \
    >"$out/$target.result"
}

# The targets side by side, as many at a time as there are cores
# (GAIBU_FUZZ_JOBS): each still runs its whole time.
jobs=${GAIBU_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
running=0
for target in "${targets[@]}"; do
  rm -f "$out/$target.result"
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

for target in "${targets[@]}"; do
  log="$out/$target.log"
  { read -r status; read -r runs; read -r found; read -r took; read -r inputs; read -r left; } \
    <"$out/$target.result" 2>/dev/null || status=missing
  if [ "$status" = missing ]; then
    fail "the $target target left no result"
    continue
  fi
  grep -E 'did not end within' "$log"
  echo "fuzz $target: $runs executions in $took s, corpus $inputs inputs, $found failing inputs"
  [ -z "$left" ] || echo "  the $target target left scratch files: $left"
  if [ "$status" -eq 0 ] && [ "$found" -eq 0 ] && [ "$runs" -gt 0 ] && [ -z "$left" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    grep -E 'ERROR|SUMMARY|differ|Test unit written' "$log" | head -n 5
    echo "  log: $log"
  fi
done
finish
