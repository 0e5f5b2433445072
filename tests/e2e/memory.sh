#!/usr/bin/env bash
# The command-line programs under a memory limit, natively, on inputs too
# large for it: a file of one line of 100 MB and the endless /dev/zero. With
# too little memory each program says so in one line and ends with code 1;
# with enough it reads the file; none ever aborts.
#
#   tests/e2e/memory.sh [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/native}
report_name="memory"
source "$root/tests/report.sh"
new_scratch

echo "== the programs under a memory limit"
big="$scratch/one line.txt"
python3 -c 'import sys; open(sys.argv[1], "wb").write(b"hp1 0 0\r\nch 0 0 1 0 \"" + b"x" * 100000000)' "$big"
mkdir -p "$scratch/folder"
cp "$big" "$scratch/folder/JWC_TEMP.TXT"

# Runs a program under a limit of virtual memory (kilobytes); sets code, out and err.
limited() {  # kilobytes, command...
  local kilobytes=$1
  shift
  ( ulimit -v "$kilobytes"; exec "$@" ) >"$scratch/out" 2>"$scratch/err"
  code=$?
  err=$(cat "$scratch/err")
}

# Too little memory: one line naming the file, code 1, no abort.
expect_refusal() {  # what, expected line, command...
  local what=$1 line=$2
  shift 2
  limited 150000 "$@"
  if [ "$code" -eq 1 ] && [ "$err" = "$line" ]; then
    pass "$what with too little memory says so and ends with code 1"
  else
    fail "$what with too little memory: code $code, said: $(head -c 300 "$scratch/err")"
  fi
}
expect_refusal read_summary "read_summary: not enough memory to read $big" "$native/tools/read_summary" "$big"
expect_refusal exchange_dump "exchange_dump: not enough memory to read $big" "$native/tools/exchange_dump" "$big"
expect_refusal exchange_reemit "exchange_reemit: not enough memory to read $big" \
  "$native/tools/exchange_reemit" "$big" "$scratch/reemitted.txt"
[ -e "$scratch/reemitted.txt" ] && fail "exchange_reemit wrote an output" || pass "exchange_reemit wrote no output"
expect_refusal exchange_svg "exchange_svg: not enough memory to read $big" \
  "$native/tools/exchange_svg" "$big" "$scratch/picture.svg"
[ -e "$scratch/picture.svg" ] && fail "exchange_svg wrote a picture" || pass "exchange_svg wrote no picture"
expect_refusal parabola_cli "parabola_cli: not enough memory to read $scratch/folder/JWC_TEMP.TXT" \
  "$native/parabola_cli" "$scratch/folder" 7 1 100
if cmp -s "$big" "$scratch/folder/JWC_TEMP.TXT" && [ ! -e "$scratch/folder/parabola.dat" ]; then
  pass "parabola_cli left the exchange file as it was and wrote no settings"
else
  fail "parabola_cli changed a file after failing to read"
fi
expect_refusal "exchange_dump of /dev/zero" "exchange_dump: not enough memory to read /dev/zero" \
  "$native/tools/exchange_dump" /dev/zero

# Enough memory for reading: 2.5 times the file and some room for the program.
limited 400000 "$native/tools/read_summary" "$big"
if [ "$code" -eq 0 ] && grep -q 'texts 1' "$scratch/out"; then
  pass "read_summary reads the 100 MB line within 400 MB"
else
  fail "read_summary within 400 MB: code $code, said: $(head -c 300 "$scratch/err")"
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

finish
