#!/usr/bin/env bash
# Builds the Windows package twice, from two clones of the repository in
# folders of different names and depths, one after the other, and checks that
# the programs and the zip are byte-identical, that no build folder is written
# into a program, that the PE headers carry no time, and that the programs
# need no DLL beyond Windows' own. The clones hold what is committed.
#
#   tests/package/reproducible.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=reproducible
source "$root/tests/report.sh"
new_scratch

first="$scratch/a"
second="$scratch/a second clone/of the repository"
for clone in "$first" "$second"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q "$root" "$clone"
  if bash "$clone/scripts/package.sh" "$clone/dist" > "$clone.log" 2>&1; then
    pass "the package builds in $clone"
  else
    fail "the package does not build in $clone: $(tail -n 5 "$clone.log")"
  fi
done

zip_a=$(ls "$first"/dist/*.zip 2>/dev/null | head -n 1)
zip_b=$(ls "$second"/dist/*.zip 2>/dev/null | head -n 1)
if [ -n "$zip_a" ] && [ -n "$zip_b" ] && cmp -s "$zip_a" "$zip_b" && cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
  pass "both zips are byte-identical: $(cut -d' ' -f1 "$first/dist/SHA256SUMS")"
else
  fail "the zips differ"
fi

stage_a=$(ls -d "$first"/build/package/stage/*/ 2>/dev/null | head -n 1)
stage_b=$(ls -d "$second"/build/package/stage/*/ 2>/dev/null | head -n 1)
for exe in "$stage_a"*.exe; do
  name=$(basename "$exe")
  if cmp -s "$exe" "$stage_b$name"; then pass "$name is byte-identical"; else fail "$name differs"; fi
  if grep -a -q -e "$first" -e "$scratch" "$exe" "$stage_b$name"; then
    fail "$name holds a build folder"
  else
    pass "$name holds no build folder"
  fi
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  if grep -q -E '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970' <<<"$headers"; then
    pass "$name carries no link time"
  else
    fail "$name carries a link time: $(grep '^Time/Date' <<<"$headers")"
  fi
  foreign=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers" \
    | grep -viE '^(kernel32|user32|gdi32|comctl32|imm32|advapi32|shell32|ole32|msvcrt)\.dll$' || true)
  if [ -z "$foreign" ]; then pass "$name needs only Windows' own DLLs"; else fail "$name needs $foreign"; fi
done

finish
