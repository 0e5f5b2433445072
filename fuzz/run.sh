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
for target in "${targets[@]}"; do
  # A target's own seeds, or the exchange files that the reading targets share.
  seeds="$root/fuzz/corpus/$target"
  [ -d "$seeds" ] || seeds="$root/fuzz/corpus/exchange"
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  log="$out/$target.log"
  before=$(ls "$out/crashes" | wc -l)
  started=$SECONDS
  # The target's scratch files go to a folder of this run's, which must be
  # empty again when the target has ended.
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/gaibu-fuzz-run.XXXXXXXX")
  TMPDIR=$tmp ASAN_OPTIONS=detect_leaks=1 timeout --kill-after=30 $((seconds + 300)) "$out/${target}_fuzzer" \
    -max_total_time="$seconds" -timeout=20 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$target-" "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  [ "$status" -ne 124 ] || echo "  the $target target did not end within $((seconds + 300)) s; ended it" | tee -a "$log"
  runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}')
  found=$(( $(ls "$out/crashes" | wc -l) - before ))
  left=$(find "$tmp" -mindepth 1 | head -n 3)
  echo "fuzz $target: ${runs:-?} executions in $((SECONDS - started)) s, corpus $(ls "$corpus" | wc -l) inputs, $found failing inputs"
  [ -z "$left" ] || echo "  the $target target left scratch files: $left"
  if [ "$status" -eq 0 ] && [ "$found" -eq 0 ] && [ "${runs:-0}" -gt 0 ] && [ -z "$left" ]; then
    rm -rf "$tmp"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    grep -E 'ERROR|SUMMARY|differ|Test unit written' "$log" | head -n 5
    echo "  log: $log"
  fi
done
finish
