#!/usr/bin/env bash
# File and folder names whose bytes are not UTF-8, natively: names in code
# page 932 (as archives from Japanese systems unpack them), invalid UTF-8 and
# Japanese UTF-8. Every program reaches exactly those files, writes exactly
# those names, and shows them readably in its messages.
#
#   tests/e2e/byte_names.sh [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/native}
report_name="byte names"
source "$root/tests/report.sh"
new_scratch

echo "== file names that are not UTF-8"
host=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\nlc3\r\nci 1 2 3\r\nch 0 0 1 0 "text\r\n'
plain="$scratch/plain"
mkdir -p "$plain"
printf '%s' "$host" > "$plain/in.txt"
printf '%s' "$host" > "$plain/JWC_TEMP.TXT"
# What each program writes for a plain name, to compare with.
bounded 60 exchange_dump "$native/tools/exchange_dump" "$plain/in.txt" > "$plain/dump.json" &&
  bounded 60 exchange_reemit "$native/tools/exchange_reemit" "$plain/in.txt" "$plain/out.txt" >/dev/null &&
  bounded 60 parabola_cli "$native/parabola_cli" "$plain" 7 1 100 &&
  [ -s "$plain/dump.json" ] && [ -s "$plain/out.txt" ] && ! cmp -s "$plain/JWC_TEMP.TXT" "$plain/in.txt" ||
  give_up "the programs do not write their outputs for a plain name"

check_name() {  # label, name bytes, how messages show them
  local label=$1 name=$2 shown=$3
  local dir="$scratch/$name"
  mkdir -p "$dir"
  printf '%s' "$host" > "$dir/$name.txt"
  printf '%s' "$host" > "$dir/JWC_TEMP.TXT"

  if bounded 60 "read_summary" "$native/tests/read_summary" "$dir/$name.txt" | grep -q 'circles 1'; then
    pass "read_summary reads a file named in $label"
  else
    fail "read_summary does not read a file named in $label"
  fi
  if bounded 60 "exchange_dump" "$native/tools/exchange_dump" "$dir/$name.txt" 2>/dev/null | cmp -s - "$plain/dump.json"; then
    pass "exchange_dump reads a file named in $label"
  else
    fail "exchange_dump does not read a file named in $label"
  fi
  if bounded 60 "exchange_reemit" "$native/tools/exchange_reemit" "$dir/$name.txt" "$dir/$name.out" >/dev/null 2>&1 \
     && cmp -s "$dir/$name.out" "$plain/out.txt"; then
    pass "exchange_reemit writes a file of exactly that name in $label"
  else
    fail "exchange_reemit does not write $label names: $(ls "$dir" | od -c | head -3)"
  fi
  if bounded 60 "exchange_svg" "$native/tools/exchange_svg" "$dir/$name.txt" 2>/dev/null && [ -s "$dir/$name.svg" ]; then
    pass "exchange_svg writes its picture beside the input under the same name in $label"
  else
    fail "exchange_svg does not write $dir/$name.svg"
  fi
  if bounded 60 "parabola_cli" "$native/parabola_cli" "$dir" 7 1 100 && cmp -s "$dir/JWC_TEMP.TXT" "$plain/JWC_TEMP.TXT" \
     && [ -f "$dir/parabola.dat" ]; then
    pass "parabola_cli works in a folder named in $label"
  else
    fail "parabola_cli does not work in a folder named in $label"
  fi
  local said
  said=$(bounded 60 exchange_dump "$native/tools/exchange_dump" "$dir/missing $name.txt" 2>&1 >/dev/null)
  if [ "$said" = "exchange_dump: $scratch/$shown/missing $shown.txt: no such file" ]; then
    pass "messages show a $label name readably"
  else
    fail "the message for a missing $label file reads: $said"
  fi
  # The executable's own folder: the unit tests find themselves there.
  cp "$native/tests/unit_tests" "$dir/unit_tests"
  gtest_passes "a program in a folder named in $label finds its own path" "$dir/unit_tests" \
    Paths.FindTheRunningExecutable
}

check_name "code page 932" $'\x90\x7d\x96\xca' '\x90}\x96\xCA'
check_name "invalid UTF-8" $'bad\xff\xfe' 'bad\xFF\xFE'
check_name "Japanese UTF-8" '図面 フォルダ' '図面 フォルダ'

finish
