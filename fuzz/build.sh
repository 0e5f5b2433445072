#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/fuzz"
mkdir -p "$out"
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root"
       -I"$root/platform/include" -I"$root/util/include" -I"$root/exchange/include")
core=("$root"/platform/text_file.cpp "$root"/platform/file_save.cpp "$root"/platform/x87.cpp
      "$root"/platform/platform_posix.cpp "$root"/platform/block_storage_posix.cpp
      "$root"/util/myfunc.cpp "$root"/util/number_text.cpp "$root"/exchange/*.cpp
      "$root"/tools/exchange_dump.cpp "$root"/tools/dump_entities.cpp "$root"/tools/json_writer.cpp
      "$root"/tools/command_line.cpp "$root"/tools/output_guard.cpp)
# The shared code is compiled once and linked into every target.
objects=() pids=()
for source in "${core[@]}"; do
  object="$out/obj/$(basename "${source%.cpp}").o"
  mkdir -p "$out/obj"
  if [[ ! -e "$object" || "$source" -nt "$object" || -n "$(find "$root/platform" "$root/util" "$root/exchange" "$root/tools" -name '*.h' -newer "$object")" ]]; then
    clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
    pids+=($!)
  fi
  objects+=("$object")
done
for pid in "${pids[@]}"; do wait "$pid"; done
for target in read round_trip helpers number_text; do
  clang++ "${flags[@]}" "$root/fuzz/${target}_fuzzer.cpp" "${objects[@]}" -o "$out/${target}_fuzzer"
done
