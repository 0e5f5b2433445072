#!/usr/bin/env bash
# Builds the Windows programs for release and packs them for users:
#   dist/parabola-VERSION-win64.zip   one folder parabola-VERSION/ with the
#                                     programs, the read-mes and the licence,
#                                     and sdk/: the C interface (gaibu.dll,
#                                     its import library, its header), the
#                                     Python package, the C and Python
#                                     examples and their documents
#   dist/SHA256SUMS                   the zip's SHA-256, for `sha256sum -c`
# The package is reproducible: every time in it is the time of the last commit
# (or SOURCE_DATE_EPOCH when set), and no build folder is written into the
# programs, so two builds from two clones give the same bytes.
#
#   bash scripts/package.sh [OUTPUT-FOLDER]     (default: dist)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dist=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)

bash scripts/setup.sh
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || {
    echo "package: not a git checkout; set SOURCE_DATE_EPOCH to the time the package should carry" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH

build="$root/build/package"
# Stripped by the linker (-s): a strip afterwards would write today's time
# into the PE header.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGAIBU_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
  -DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
programs=(parabola parabola_cli exchange_dump exchange_reemit exchange_svg)
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${programs[@]}" gaibu_c empty_window >/dev/null

version=$(sed -nE 's/^#define GAIBU_VERSION "(.*)"$/\1/p' "$build/generated/gaibu/version.h")
name="parabola-$version"
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage/$name"

for program in "${programs[@]}"; do
  cp "$(find "$build" -name "$program.exe" -not -path "$stage/*" | head -n 1)" "$stage/$name/"
done
# Plain text as every Notepad shows it: CR LF, and the Japanese read-me in code page 932.
crlf() { sed -e "s/@VERSION@/$version/g" -e 's/\r$//' -e 's/$/\r/' "$1"; }
crlf packaging/README-en.txt > "$stage/$name/README-en.txt"
crlf packaging/LICENSE.txt > "$stage/$name/LICENSE.txt"
crlf packaging/README-ja.txt | iconv -f UTF-8 -t CP932 > "$stage/$name/README-ja.txt"

# The SDK for tool authors in any language: the shared library with what a
# C compiler (gcc's import library, or a .def for other linkers) and Python
# need, the examples with their fixture and expected reply, the documents.
sdk="$stage/$name/sdk"
mkdir -p "$sdk/include/gaibu" "$sdk/python/gaibu" "$sdk/examples/circle_marks/fixture" \
  "$sdk/examples/circle_marks/expected" "$sdk/docs"
cp "$build/capi/gaibu.dll" "$build/capi/gaibu.lib" "$build/capi/gaibu.def" "$sdk/"
cp capi/include/gaibu/gaibu_c.h "$sdk/include/gaibu/"
cp python/gaibu/*.py python/gaibu/py.typed "$build/capi/gaibu.dll" "$sdk/python/gaibu/"
cp examples/circle_marks/circle_marks.c examples/circle_marks/circle_marks.py "$sdk/examples/circle_marks/"
cp examples/circle_marks/fixture/JWC_TEMP.TXT "$sdk/examples/circle_marks/fixture/"
cp examples/circle_marks/expected/JWC_TEMP.TXT "$sdk/examples/circle_marks/expected/"
cp docs/c-api.md docs/python.md docs/dump.md tools/dump/exchange_dump.schema.json "$sdk/docs/"

zip="$name-win64.zip"
rm -f "$dist/$zip" "$dist/SHA256SUMS"
python3 "$root/scripts/reproducible_zip.py" "$dist/$zip" "$stage" "$name"
(cd "$dist" && sha256sum "$zip" > SHA256SUMS)

size() { stat -c %s "$1"; }
echo "package: $dist/$zip ($(size "$dist/$zip") bytes)"
echo "package: parabola.exe $(size "$stage/$name/parabola.exe") bytes, an empty Win32 window program built the same way $(size "$(find "$build" -name empty_window.exe | head -n 1)") bytes"
cat "$dist/SHA256SUMS"
