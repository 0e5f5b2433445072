#!/usr/bin/env bash
# Times reading the benchmarks' exchange file (1,000,000 entities, UTF-8 with
# the mark and code page 932, written by make_exchange_files) as whole
# processes, best of several runs each, in the same run:
# - read_summary against tests/helpers/plain_reader.py, a plain Python reader of the
#   same file (goal: at least 50 times faster);
# - the Windows read_summary.exe under Wine against the native one (goal: at
#   most 1.5 times slower), where the Windows build and Wine are there;
# - the C interface (read_through_c) against the C++ one (read_summary):
#   reading alone (goal: at most 1.1 times), and reading and walking every
#   entity (read_summary --walk);
# - reading and walking every entity through the Python package
#   (walk_through_python.py) against tests/helpers/plain_reader.py (goal: at least 5
#   times faster).
#
#   bench/bench_read.sh [runs] [entities]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
entities=${2:-1000000}
native=$root/build/native
windows=$root/build/windows
work=$(mktemp -d "${TMPDIR:-/tmp}/gaibu-bench-read.XXXXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for program in "$native/bench/make_exchange_files" "$native/tests/read_summary" "$native/bench/read_through_c"; do
  [ -x "$program" ] || { echo "bench_read: $program is missing; build with bash scripts/build.sh native" >&2; exit 1; }
done
"$native/bench/make_exchange_files" "$entities" "$work" >/dev/null || exit 1

# The shortest wall time of runs runs of the command, in seconds.
best_of() {
  local best="" t0 t1 took
  for _ in $(seq "$runs"); do
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "bench_read: $* failed" >&2; return 1; }
    t1=$(date +%s.%N)
    took=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  printf '%.3f' "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

have_wine=0
if [ -x "$windows/tests/read_summary.exe" ]; then
  source "$root/scripts/wine-env.sh"
  if wine_ready; then
    have_wine=1
    "$WINESERVER" -p 2>/dev/null  # a running server, as on a used machine
  fi
fi

for file in bench_utf8.txt bench_cp932.txt; do
  path=$work/$file
  ours=$(best_of "$native/tests/read_summary" "$path") || exit 1
  python=$(best_of python3 "$root/tests/helpers/plain_reader.py" "$path") || exit 1
  echo "$file: read_summary $ours s, plain Python reader $python s: $(ratio "$python" "$ours") times faster (goal: at least 50)"
  through_c=$(best_of "$native/bench/read_through_c" --read-only "$path") || exit 1
  echo "$file: read_through_c --read-only $through_c s: $(ratio "$through_c" "$ours") times read_summary (goal: at most 1.1)"
  walked=$(best_of "$native/tests/read_summary" --walk "$path") || exit 1
  walked_c=$(best_of "$native/bench/read_through_c" "$path") || exit 1
  echo "$file: walking every entity too, read_through_c $walked_c s: $(ratio "$walked_c" "$walked") times read_summary --walk ($walked s)"
  walked_python=$(GAIBU_LIBRARY="$root/build/native/capi/libgaibu.so.1" PYTHONPATH="$root/python" \
    best_of python3 "$root/bench/walk_through_python.py" "$path") || exit 1
  echo "$file: walk_through_python.py $walked_python s: $(ratio "$python" "$walked_python") times faster than the plain Python reader (goal: at least 5)"
  if [ $have_wine = 1 ]; then
    under_wine=$(best_of "$WINE" "$windows/tests/read_summary.exe" "Z:$path") || exit 1
    echo "$file: read_summary.exe under Wine $under_wine s: $(ratio "$under_wine" "$ours") times the native one (goal: at most 1.5)"
  fi
done
[ $have_wine = 1 ] && wine_stop
exit 0
