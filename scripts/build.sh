#!/usr/bin/env bash
# Builds the native, the sanitizer and the Windows targets, each in its own
# folder, and on request (standard-numbers) a native build whose number texts
# all go through std::to_chars and std::from_chars, and (fuzz) the fuzz
# targets on clang's libFuzzer.
#   scripts/build.sh [--tested] [native] [asan] [standard-numbers] [windows] [fuzz]
# Each build makes everything, the benchmarks too; with --tested only what the
# test command runs there: no benchmarks, and in the sanitizer and the
# standard-numbers builds the unit tests alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
tested=false
if [ "${1:-}" = "--tested" ]; then
  tested=true
  shift
fi
targets=${*:-native asan windows}
for target in $targets; do
  started=$SECONDS
  case $target in
    native)  cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null ;;
    # -O1 and line tables only (-g1), as the sanitizers' own guides advise:
    # reports still name the file and line, and it builds in half the time
    # of -O2 -g, which the test command waits for.
    asan)    cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAIBU_SANITIZE=ON \
               -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null ;;
    standard-numbers)
             cmake -S "$root" -B "$root/build/standard-numbers" -DCMAKE_BUILD_TYPE=Release -DGAIBU_STANDARD_NUMBERS=ON \
               -DGAIBU_TOOLS=ON -DGAIBU_TESTS=ON >/dev/null ;;
    # The fuzz targets alone, on clang's libFuzzer (fuzz/run.sh runs them).
    fuzz)    cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
               -DCMAKE_CXX_COMPILER=clang++ -DGAIBU_FUZZ=ON -DGAIBU_TESTS=OFF -DGAIBU_BENCHMARKS=OFF >/dev/null
             echo "== building fuzz"
             cmake --build "$root/build/fuzz" -j "$jobs" --target fuzz_targets
             echo "== built fuzz in $((SECONDS - started)) s"
             continue ;;
    windows) cmake -S "$root" -B "$root/build/windows" -DCMAKE_BUILD_TYPE=Release \
               -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
  esac
  echo "== building $target"
  if ! $tested; then
    cmake --build "$root/build/$target" -j "$jobs" --target all benchmarks
  elif [ "$target" = asan ] || [ "$target" = standard-numbers ]; then
    # Their ctest runs the unit tests and the C interface's tests alone.
    cmake --build "$root/build/$target" -j "$jobs" --target unit_tests c_api_tests
  else
    cmake --build "$root/build/$target" -j "$jobs"
  fi
  echo "== built $target in $((SECONDS - started)) s"
done
