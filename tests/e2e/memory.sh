#!/usr/bin/env bash
# The command-line programs under a memory limit, natively, on inputs too
# large for it: a file of one line of 100 MB, a file of two million entities
# (whose records outgrow the limit: the record storage runs out) and the
# endless /dev/zero; and, without a tight limit, a line longer than text
# positions can count. With too little memory each program says so in one
# line, ends with code 1 and writes nothing; with enough it reads the file;
# none ever aborts, and none runs forever.
#
#   tests/e2e/memory.sh [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/native}
report_name="memory"
source "$root/tests/report.sh"
new_scratch

for program in parabola_cli tests/read_summary tools/exchange_dump tools/exchange_reemit tools/exchange_svg; do
  [ -x "$native/$program" ] || give_up "missing $native/$program"
done

echo "== the programs under a memory limit"
big="$scratch/one line.txt"
python3 -c 'import sys; open(sys.argv[1], "wb").write(b"hp1 0 0\r\nch 0 0 1 0 \"" + b"x" * 100000000)' "$big"
many="$scratch/many entities.txt"
python3 -c 'import sys; open(sys.argv[1], "wb").write(b"hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\n" + b"0 0 1 1\r\n" * 2000000)' "$many"
for input in "$big" "$many"; do
  mkdir -p "$input.folder"
  cp "$input" "$input.folder/JWC_TEMP.TXT"
done

# Runs a program under a limit of virtual memory (kilobytes) and of time;
# sets code, out and err.
limited() {  # kilobytes, command...
  local kilobytes=$1
  shift
  ( ulimit -v "$kilobytes"; exec timeout --kill-after=10 120 "$@" ) >"$scratch/out" 2>"$scratch/err"
  code=$?
  [ "$code" -ne 124 ] || echo "  $(basename "$1") did not end within 120 s; ended it" >>"$scratch/err"
  err=$(cat "$scratch/err")
}

# Too little memory: one line naming the file, code 1, no abort, and nothing
# written (OUTPUT, when the program has one, does not appear).
expect_refusal() {  # what, kilobytes, expected line, output or "", command...
  local what=$1 kilobytes=$2 line=$3 output=$4
  shift 4
  rm -f "$output"
  limited "$kilobytes" "$@"
  if [ "$code" -eq 1 ] && [ "$err" = "$line" ] && { [ -z "$output" ] || [ ! -e "$output" ]; }; then
    pass "$what with too little memory says so, ends with code 1 and writes nothing"
  else
    fail "$what with too little memory: code $code, said: $(head -c 300 "$scratch/err")${output:+, output $( [ -e "$output" ] && echo written || echo absent)}"
  fi
}
# Each program on a file too large for the limit.
refuse_all() {  # kilobytes, input, what it is
  local kilobytes=$1 input=$2 what=$3
  local folder="$input.folder"
  expect_refusal "read_summary on $what" "$kilobytes" "read_summary: not enough memory to read $input" "" \
    "$native/tests/read_summary" "$input"
  expect_refusal "exchange_dump on $what" "$kilobytes" "exchange_dump: not enough memory to read $input" "" \
    "$native/tools/exchange_dump" "$input"
  expect_refusal "exchange_reemit on $what" "$kilobytes" "exchange_reemit: not enough memory to read $input" \
    "$scratch/reemitted.txt" "$native/tools/exchange_reemit" "$input" "$scratch/reemitted.txt"
  expect_refusal "exchange_svg on $what" "$kilobytes" "exchange_svg: not enough memory to read $input" \
    "$scratch/picture.svg" "$native/tools/exchange_svg" "$input" "$scratch/picture.svg"
  expect_refusal "parabola_cli on $what" "$kilobytes" "parabola_cli: not enough memory to read $folder/JWC_TEMP.TXT" \
    "$folder/parabola.dat" "$native/parabola_cli" "$folder" 7 1 100
  if [ "$code" -eq 1 ] && cmp -s "$input" "$folder/JWC_TEMP.TXT"; then
    pass "parabola_cli on $what left the exchange file as it was"
  else
    fail "parabola_cli on $what changed the exchange file (code $code)"
  fi
}
refuse_all 150000 "$big" "a line of 100 MB"
refuse_all 120000 "$many" "two million entities"
expect_refusal "exchange_dump of /dev/zero" 150000 "exchange_dump: not enough memory to read /dev/zero" "" \
  "$native/tools/exchange_dump" /dev/zero

# Enough memory for reading: 2.5 times the file and some room for the program.
limited 400000 "$native/tests/read_summary" "$big"
if [ "$code" -eq 0 ] && grep -q 'texts 1' "$scratch/out"; then
  pass "read_summary reads the 100 MB line within 400 MB"
else
  fail "read_summary within 400 MB: code $code, said: $(head -c 300 "$scratch/err")"
fi
limited 1000000 "$native/tests/read_summary" "$many"
if [ "$code" -eq 0 ] && grep -q 'lines 2000000' "$scratch/out"; then
  pass "read_summary reads the two million entities within 1 GB"
else
  fail "read_summary on two million entities within 1 GB: code $code, said: $(head -c 300 "$scratch/err") $(head -c 300 "$scratch/out")"
fi
# Whatever the later steps need, no program aborts: code 0 or 1, never a signal.
check_no_abort() {  # name, arguments...
  local name=$1
  shift
  limited 400000 "$native/tools/$name" "$@"
  if [ "$code" -le 1 ] && ! grep -q 'terminate called' "$scratch/err"; then
    pass "$name within 400 MB ends with code $code and no abort${err:+ ($err)}"
  else
    fail "$name within 400 MB: code $code, said: $(head -c 300 "$scratch/err")"
  fi
}
check_no_abort exchange_dump "$big"
check_no_abort exchange_reemit "$big" "$scratch/out.txt"
check_no_abort exchange_svg "$big" "$scratch/out.svg"

# A line of more units than text positions count (2^31 − 1): refused as
# memory that runs out, though memory enough is at hand. The file is one line
# of NUL bytes, sparse on the disk.
longest="$scratch/longest line.txt"
if truncate -s 2147483650 "$longest"; then
  limited 16000000 "$native/tests/read_summary" "$longest"
  if [ "$code" -eq 1 ] && [ "$err" = "read_summary: not enough memory to read $longest" ]; then
    pass "a line of 2^31 + 2 units is refused as too long"
  else
    fail "a line of 2^31 + 2 units: code $code, said: $(head -c 300 "$scratch/err")"
  fi
  rm -f "$longest"
else
  fail "no file of 2 GiB could be made in $scratch"
fi

finish
