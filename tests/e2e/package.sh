#!/usr/bin/env bash
# The Windows package as a user gets it: checks the zip's contents and its
# checksum, unpacks it into a folder whose name holds Japanese characters and
# spaces, builds the SDK's C example from the SDK alone and runs it, and runs
# the dialog from there under Wine: OK writes the expected reply and the
# settings file appears beside the executable. The expected reply comes from
# the native headless front end.
#
#   tests/e2e/package.sh DIST-FOLDER [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=package
source "$root/tests/report.sh"
dist=${1:-$root/dist}
native_build=${2:-$root/build/native}
cli="$native_build/parabola_cli"
artifacts="$root/build/e2e-package"
mkdir -p "$artifacts"

zip=$(ls "$dist"/parabola-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] && [ -x "$cli" ] || give_up "missing the zip in $dist or $cli"
version=$(basename "$zip" | sed -E 's/^parabola-(.*)-win64\.zip$/\1/')
name="parabola-$version"
exe=unused  # lib.sh's lay_folder is not used: the package is the folder
source "$root/tests/e2e/lib.sh"

echo "== the Windows package $name"

if (cd "$dist" && sha256sum --quiet -c SHA256SUMS) >/dev/null 2>&1; then
  pass "SHA256SUMS holds the zip's checksum"
else
  fail "the zip does not match SHA256SUMS"
fi

# The Python package's modules are those of the repository.
python_modules=$(cd "$root" && ls python/gaibu/*.py | tr '\n' ' ')
sdk_files="gaibu.def gaibu.dll gaibu.lib docs/c-api.md docs/dump.md docs/exchange_dump.schema.json docs/python.md
  examples/circle_marks/circle_marks.c
  examples/circle_marks/circle_marks.py examples/circle_marks/expected/JWC_TEMP.TXT
  examples/circle_marks/fixture/JWC_TEMP.TXT include/gaibu/gaibu_c.h $python_modules
  python/gaibu/gaibu.dll python/gaibu/py.typed"
sdk_folders="docs examples examples/circle_marks examples/circle_marks/expected examples/circle_marks/fixture
  include include/gaibu python python/gaibu"
expected_list=$( (printf '%s\n' "$name/" "$name/LICENSE.txt" "$name/README-en.txt" "$name/README-ja.txt" \
  "$name/exchange_dump.exe" "$name/exchange_reemit.exe" "$name/exchange_svg.exe" "$name/parabola.exe" \
  "$name/parabola_cli.exe" "$name/sdk/"
  for f in $sdk_files; do echo "$name/sdk/$f"; done
  for d in $sdk_folders; do echo "$name/sdk/$d/"; done) | LC_ALL=C sort)
actual_list=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
if [ "$actual_list" = "$expected_list" ]; then
  pass "the zip holds one folder $name/ with the programs, the read-mes, the licence and the SDK"
else
  echo "    missing (<), not expected (>):"
  diff <(echo "$expected_list") <(echo "$actual_list") | grep '^[<>]' | sed 's/^/      /'
  fail "the zip holds one folder $name/ with the programs, the read-mes, the licence and the SDK"
fi

place="$scratch/CAD 外部変形/放物線 ツール"
mkdir -p "$place"
python3 -m zipfile -e "$zip" "$place"
folder="$place/$name"

for text in README-ja.txt README-en.txt LICENSE.txt; do
  if python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
sys.exit(0 if d.endswith(b"\r\n") and d.count(b"\n") == d.count(b"\r\n") else 1)' "$folder/$text"; then
    pass "$text ends every line with CR LF"
  else
    fail "$text has a line without CR LF"
  fi
done
if iconv -f CP932 -t UTF-8 "$folder/README-ja.txt" > "$scratch/readme-ja.utf8" 2>/dev/null \
   && grep -q '放物線' "$scratch/readme-ja.utf8" && grep -q "$version" "$scratch/readme-ja.utf8"; then
  pass "README-ja.txt is Japanese text in code page 932 with the version"
else
  fail "README-ja.txt is not code page 932 text with the version"
fi
grep -q "Version $version" "$folder/README-en.txt" && pass "README-en.txt names the version" \
  || fail "README-en.txt does not name the version"

if python3 - "$folder/parabola.exe" "$version.0" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if sys.argv[2].encode("utf-16-le") in data else 1)
PY
then pass "parabola.exe carries the version resource $version.0"
else fail "parabola.exe has no version resource $version.0"
fi

for program in parabola_cli exchange_dump exchange_reemit exchange_svg; do
  said=$(cd "$folder" && bounded 60 "$program.exe --version" "$WINE" "$program.exe" --version 2>/dev/null | tr -d '\r')
  [ "$said" = "$program $version" ] && pass "$program.exe --version says $version" \
    || fail "$program.exe --version says '$said'"
done

# The SDK as an author gets it: the C example compiled from the unpacked
# folder with its header and import library alone, run beside the SDK's
# gaibu.dll in the folder of Japanese characters and spaces, must write the
# expected reply; the shipped sources are the repository's.
sdk="$folder/sdk"
same_sources=1
for module in $python_modules; do
  cmp -s "$sdk/$module" "$root/$module" || { echo "    sdk/$module differs"; same_sources=0; }
done
for pair in "include/gaibu/gaibu_c.h capi/include/gaibu/gaibu_c.h" "docs/c-api.md docs/c-api.md" \
            "docs/dump.md docs/dump.md" "docs/exchange_dump.schema.json tools/dump/exchange_dump.schema.json" \
            "examples/circle_marks/circle_marks.c examples/circle_marks/circle_marks.c" \
            "examples/circle_marks/circle_marks.py examples/circle_marks/circle_marks.py"; do
  set -- $pair
  cmp -s "$sdk/$1" "$root/$2" || { echo "    sdk/$1 differs from $2"; same_sources=0; }
done
cmp -s "$sdk/gaibu.dll" "$sdk/python/gaibu/gaibu.dll" || { echo "    the Python package's gaibu.dll differs"; same_sources=0; }
[ $same_sources -eq 1 ] && pass "the SDK ships the repository's header, Python package, examples and documents" \
  || fail "the SDK ships the repository's header, Python package, examples and documents"
tool="$scratch/SDK の 例"
mkdir -p "$tool"
if bounded 120 "the C example's compiler" x86_64-w64-mingw32-gcc -std=c99 -O2 -Wall -Wextra -Werror \
     -I"$sdk/include" "$sdk/examples/circle_marks/circle_marks.c" "$sdk/gaibu.lib" -o "$tool/circle_marks.exe" \
     >"$scratch/sdk-build.log" 2>&1; then
  cp "$sdk/gaibu.dll" "$sdk/examples/circle_marks/fixture/JWC_TEMP.TXT" "$tool/"
  (cd "$scratch" && bounded 60 "circle_marks.exe from the SDK" "$WINE" "$tool/circle_marks.exe") \
    >"$scratch/sdk-run.log" 2>&1
  rc=$?
  if [ $rc -eq 0 ] && cmp -s "$tool/JWC_TEMP.TXT" "$sdk/examples/circle_marks/expected/JWC_TEMP.TXT"; then
    pass "the SDK's C example, built from the SDK alone, writes the expected reply under Wine"
  else
    echo "    exit code $rc"; head -n 5 "$scratch/sdk-run.log" | sed 's/^/    /'
    fail "the SDK's C example, built from the SDK alone, writes the expected reply under Wine"
  fi
else
  head -n 10 "$scratch/sdk-build.log" | sed 's/^/    /'
  fail "the SDK's C example builds from the SDK alone"
fi

# The dialog from the unpacked folder, as the host starts it.
printf '%s' "$host_file" > "$folder/JWC_TEMP.TXT"
mkdir -p "$scratch/expected"
printf '%s' "$host_file" > "$scratch/expected/JWC_TEMP.TXT"
expected=$(expected_reply "$scratch/expected" 7 1 100)
if start_dialog "$folder"; then
  import -window root "$artifacts/dialog.png" 2>/dev/null || true
  press_and_end "OK in the unpacked package" Return
  same_file "$folder/JWC_TEMP.TXT" "$expected" "OK in the unpacked package writes the expected reply"
  if [ -f "$folder/parabola.dat" ] && [ -f "$(dirname "$expected")/parabola.dat" ] &&
     cmp -s "$folder/parabola.dat" "$(dirname "$expected")/parabola.dat"; then
    pass "the settings file appears beside the executable"
  else
    fail "no settings file beside the executable, or other values in it"
  fi
else
  fail "the dialog did not appear from the unpacked package"
fi

finish
