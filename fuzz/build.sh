#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/fuzz"
mkdir -p "$out"
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
core=("$root"/platform/text_file.cpp "$root"/platform/x87.cpp "$root"/platform/platform_posix.cpp
      "$root"/util/myfunc.cpp "$root"/exchange/*.cpp)
for target in read helpers; do
  clang++ "${flags[@]}" "$root/fuzz/${target}_fuzzer.cpp" "${core[@]}" -o "$out/${target}_fuzzer"
done
