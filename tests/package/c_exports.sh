#!/usr/bin/env bash
# The C interface's shared libraries export the C interface and nothing else:
# libgaibu.so.1 (with its SONAME) only gaibu_* names, gaibu.dll only gaibu_*
# names and no DLL beyond Windows' own.
#
#   tests/package/c_exports.sh [build/native] [build/windows]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/native}
windows=${2:-$root/build/windows}
report_name="c exports"
# The tools' headings are read below: in English, whatever the locale.
export LC_ALL=C
source "$root/tests/report.sh"
so="$native/capi/libgaibu.so.1"
dll="$windows/capi/gaibu.dll"
[ -f "$so" ] && [ -f "$dll" ] || give_up "missing $so or $dll"
header="$root/capi/include/gaibu/gaibu_c.h"
declared=$(sed -nE 's/^GAIBU_C_API [^(]*[ *](gaibu_[a-z0-9_]+)\(.*/\1/p' "$header" | sort)
[ -n "$declared" ] || give_up "no function declared in $header"

echo "== the C interface's exports"
exported=$(nm -D --defined-only "$so" | awk '$2 == "T" { print $3 }' | sed 's/@.*//' | sort)
[ "$exported" = "$declared" ] && pass "libgaibu.so.1 exports exactly the $(wc -l <<<"$declared") functions of gaibu_c.h" ||
  fail "libgaibu.so.1 exports: $(comm -3 <(echo "$exported") <(echo "$declared") | tr '\n' ' ')"
others=$(nm -D --defined-only "$so" | awk '{ print $3 }' | grep -vE '^gaibu_|^GAIBU_1$' | head -n 5)
[ -z "$others" ] && pass "libgaibu.so.1 exports nothing else" || fail "libgaibu.so.1 also exports: $others"
soname=$(readelf -d "$so" | sed -nE 's/.*\(SONAME\).*\[(.*)\]/\1/p')
[ "$soname" = libgaibu.so.1 ] && pass "its SONAME is libgaibu.so.1" || fail "its SONAME is '$soname'"

headers=$(x86_64-w64-mingw32-objdump -p "$dll")
exported=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -nE 's/^\s*\[ *[0-9]+\] (.*)$/\1/p' | sort)
[ "$exported" = "$declared" ] && pass "gaibu.dll exports exactly the functions of gaibu_c.h" ||
  fail "gaibu.dll exports: $(comm -3 <(echo "$exported") <(echo "$declared") | tr '\n' ' ')"
foreign=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers" |
  grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|ole32|msvcrt)\.dll$' || true)
[ -z "$foreign" ] && pass "gaibu.dll needs only Windows' own DLLs" || fail "gaibu.dll needs $foreign"
[ -f "$windows/capi/gaibu.lib" ] && pass "gaibu.dll has its import library gaibu.lib" || fail "no import library beside gaibu.dll"

finish
