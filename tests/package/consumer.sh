#!/usr/bin/env bash
# The exchange library as a tool author gets it: installed from each build
# into a fresh prefix, its headers compiled one by one, the example tool
# (examples/circle_marks) in C++ against the static libraries and in C against
# the shared library, built against the prefix alone, and natively in Python
# too, each run the way the host runs an external tool; and the package's
# version rule.
#
#   tests/package/consumer.sh BUILD_WINDOWS BUILD_NATIVE
#
# Prints "  ok: WHAT" or "  FAILED: WHAT" per check and ends with
# "consumer: N passed, N failed"; exit code 0 only when none failed.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_WINDOWS BUILD_NATIVE" >&2
  exit 2
fi
for dir in "$1" "$2"; do
  if [ ! -f "$dir/cmake_install.cmake" ]; then
    echo "consumer: $dir is not a configured build folder" >&2
    exit 2
  fi
done
build_windows=$(cd "$1" && pwd)
build_native=$(cd "$2" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
example=$root/examples/circle_marks
toolchain=$root/cmake/mingw-w64-x86_64.cmake

report_name=consumer
source "$root/tests/report.sh"
new_scratch
tmp=$scratch

# Runs a command with its output in a log; on failure the end of the log is shown.
logged() {  # log, command...
  local log=$1
  shift
  if "$@" >"$log" 2>&1; then return 0; fi
  tail -n 25 "$log" | sed 's/^/    /'
  return 1
}

# Every installed header compiles as the only include of a source file (so
# each brings what it needs; the C interface's header as C99 too), and the
# installed headers are exactly those the two umbrella headers reach (the C++
# interface's gaibu/gaibu.h and the C interface's gaibu/gaibu_c.h): nothing
# internal was installed, and nothing the public headers include is missing.
check_headers() {  # name, prefix, C++ compiler, C compiler
  local name=$1 prefix=$2 cxx=$3 cc=$4
  local src=$tmp/header-$name.cpp bad=0 header installed reached stray
  stray=$(cd "$prefix/include" && find . -mindepth 1 -maxdepth 1 ! -name gaibu)
  installed=$(cd "$prefix/include" && find gaibu -type f | sort)
  for header in $installed; do
    printf '#include <%s>\n' "$header" >"$src"
    if ! timeout 120 "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$prefix/include" "$src" \
        >"$tmp/header.log" 2>&1; then
      echo "    $header:"
      head -n 10 "$tmp/header.log" | sed 's/^/      /'
      bad=1
    fi
  done
  if [ -n "$installed" ] && [ $bad -eq 0 ]; then
    pass "$name: every installed header compiles on its own"
  else
    fail "$name: every installed header compiles on its own"
  fi
  printf '#include <gaibu/gaibu_c.h>\n' >"$tmp/header-$name.c"
  if timeout 120 "$cc" -std=c99 -pedantic -fsyntax-only -Wall -Wextra -Werror -I"$prefix/include" \
       "$tmp/header-$name.c" >"$tmp/header.log" 2>&1; then
    pass "$name: gaibu/gaibu_c.h compiles as C99"
  else
    head -n 10 "$tmp/header.log" | sed 's/^/    /'
    fail "$name: gaibu/gaibu_c.h compiles as C99"
  fi

  printf '#include <gaibu/gaibu.h>\n#include <gaibu/gaibu_c.h>\n' >"$src"
  reached=$(timeout 120 "$cxx" -std=c++17 -MM -I"$prefix/include" "$src" 2>/dev/null | tr -s ' \134' '\n' |
    sed -n "s|^$prefix/include/||p" | sort -u)
  if [ -z "$stray" ] && [ -n "$reached" ] && [ "$installed" = "$reached" ]; then
    pass "$name: the installed headers are the public set reached from gaibu/gaibu.h and gaibu/gaibu_c.h"
  else
    echo "    installed but not reached (<), reached but not installed (>):"
    diff <(echo "$installed") <(echo "$reached") | grep '^[<>]' | sed 's/^/      /'
    [ -z "$stray" ] || echo "    outside include/gaibu: $stray"
    fail "$name: the installed headers are the public set reached from gaibu/gaibu.h and gaibu/gaibu_c.h"
  fi
}

# A project that asks for another major version must be refused, while the
# same project asking for 1.0 takes the package from the same place.
check_version_rule() {  # name, prefix
  local name=$1 prefix=$2
  local wants=$tmp/wants-$name accepted=0 refused=0 project_version
  project_version=$(sed -nE 's/^project\(zento_parabola VERSION ([0-9.]+) .*/\1/p' "$root/CMakeLists.txt")
  mkdir -p "$wants"
  cat >"$wants/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(wants NONE)
find_package(GaibuExchange ${WANT} CONFIG REQUIRED)
EOF
  timeout 120 cmake -S "$wants" -B "$wants/build-1.0" -DWANT=1.0 \
    -DGaibuExchange_DIR="$prefix/lib/cmake/GaibuExchange" >"$tmp/wants.log" 2>&1 && accepted=1
  # Refused for its version, not for a package that was not found at all.
  if ! timeout 120 cmake -S "$wants" -B "$wants/build-2.0" -DWANT=2.0 \
       -DGaibuExchange_DIR="$prefix/lib/cmake/GaibuExchange" >"$tmp/wants.log" 2>&1 &&
     [ -n "$project_version" ] && grep -qF "version: $project_version" "$tmp/wants.log"; then
    refused=1
  fi
  if [ $accepted -eq 1 ] && [ $refused -eq 1 ]; then
    pass "$name: find_package(GaibuExchange 2.0) is refused, 1.0 accepted"
  else
    tail -n 15 "$tmp/wants.log" | sed 's/^/    /'
    fail "$name: find_package(GaibuExchange 2.0) is refused, 1.0 accepted"
  fi
}

# An example in a folder whose name has a space, started from another folder:
# it must find the exchange file beside itself. Once with the fixture, whose
# reply must match the expected file byte for byte (so the three examples
# write the same bytes), and once without an exchange file, which must leave
# the "hq" reply; --version names the example's own version, not the
# library's.
run_example() {  # name, runner (empty for none), program, files it needs beside it...
  local name=$1 runner=$2 exe=$3
  shift 3
  local dir="$tmp/run $name" bare="$tmp/run $name without file" program rc version
  program=$(basename "$exe")
  mkdir -p "$dir" "$bare"
  cp "$exe" "$@" "$dir/" && cp "$exe" "$@" "$bare/"
  cp "$example/fixture/JWC_TEMP.TXT" "$dir/JWC_TEMP.TXT"

  (cd "$tmp" && timeout 120 ${runner:+"$runner"} "$dir/$program") >"$tmp/run-$name.log" 2>&1
  rc=$?
  if [ $rc -eq 0 ] && cmp -s "$dir/JWC_TEMP.TXT" "$example/expected/JWC_TEMP.TXT"; then
    pass "$name: the reply to the fixture is the expected file, byte for byte"
  else
    echo "    exit code $rc"
    head -n 10 "$tmp/run-$name.log" | sed 's/^/    /'
    if [ -f "$dir/JWC_TEMP.TXT" ]; then
      cmp "$dir/JWC_TEMP.TXT" "$example/expected/JWC_TEMP.TXT" 2>&1 | sed 's/^/    /'
      diff <(tr -d '\r' <"$dir/JWC_TEMP.TXT") <(tr -d '\r' <"$example/expected/JWC_TEMP.TXT") |
        head -n 20 | sed 's/^/    /'
    fi
    fail "$name: the reply to the fixture is the expected file, byte for byte"
  fi

  (cd "$tmp" && timeout 120 ${runner:+"$runner"} "$bare/$program") >"$tmp/run-$name.log" 2>&1
  rc=$?
  if [ $rc -eq 0 ] && [ "$(od -An -c "$bare/JWC_TEMP.TXT" 2>/dev/null | tr -d ' \n')" = 'hq\r\n' ]; then
    pass "$name: without an exchange file the reply is \"hq\""
  else
    echo "    exit code $rc"
    fail "$name: without an exchange file the reply is \"hq\""
  fi

  version=$(sed -nE 's/^project\(circle_marks VERSION ([0-9.]+) .*/\1/p' "$example/CMakeLists.txt")
  if [ -n "$version" ] &&
     [ "$(cd "$tmp" && timeout 120 ${runner:+"$runner"} "$dir/$program" --version 2>/dev/null | tr -d '\r')" = \
       "circle_marks $version" ]; then
    pass "$name: --version prints the example's own \"circle_marks $version\""
  else
    fail "$name: --version prints the example's own \"circle_marks $version\""
  fi
}

# Installs, checks and builds against one prefix; runs the example with runner.
consume() {  # name, build folder, C++ compiler, C compiler, runner, cmake arguments for the example...
  local name=$1 build=$2 cxx=$3 cc=$4 runner=$5
  shift 5
  local prefix=$tmp/prefix-$name out=$tmp/example-$name exe
  echo "$name ($build):"
  if logged "$tmp/install-$name.log" timeout 300 cmake --install "$build" --prefix "$prefix" &&
     [ -f "$prefix/lib/cmake/GaibuExchange/GaibuExchangeConfig.cmake" ]; then
    pass "$name: installs into a fresh prefix with its CMake package"
  else
    fail "$name: installs into a fresh prefix with its CMake package"
    return
  fi
  check_headers "$name" "$prefix" "$cxx" "$cc"
  check_version_rule "$name" "$prefix"

  # -Werror: the example must build cleanly against the installed headers;
  # the package must come from this prefix, not from some other install.
  if logged "$tmp/configure-$name.log" timeout 300 cmake -S "$example" -B "$out" -DCMAKE_CXX_FLAGS=-Werror \
       -DCMAKE_C_FLAGS=-Werror \
       -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" &&
     [ "$(sed -n 's/^GaibuExchange_DIR:[A-Z]*=//p' "$out/CMakeCache.txt")" = "$prefix/lib/cmake/GaibuExchange" ] &&
     logged "$tmp/build-$name.log" timeout 300 cmake --build "$out"; then
    pass "$name: the example configures and builds against the prefix alone"
  else
    grep '^GaibuExchange_DIR' "$out/CMakeCache.txt" 2>/dev/null | sed 's/^/    /'
    fail "$name: the example configures and builds against the prefix alone"
    return
  fi
  if [ -f "$out/circle_marks.exe" ]; then
    # The C example's gaibu.dll comes from the prefix, beside the program.
    run_example "$name" "$runner" "$out/circle_marks.exe"
    run_example "$name C" "$runner" "$out/circle_marks_c.exe" "$prefix/bin/gaibu.dll"
  else
    run_example "$name" "$runner" "$out/circle_marks"
    # The loader finds libgaibu.so.1 through the path the build recorded.
    run_example "$name C" "$runner" "$out/circle_marks_c"
    GAIBU_LIBRARY="$prefix/lib/libgaibu.so.1" PYTHONPATH="$root/python" PYTHONDONTWRITEBYTECODE=1 \
      run_example "$name Python" /usr/bin/python3 "$example/circle_marks.py"
  fi
}

# The complete programs the documents show are the examples as they are.
for shown in "docs/c-api.md c circle_marks.c" "docs/python.md python circle_marks.py"; do
  set -- $shown
  if python3 - "$root/$1" "$2" "$example/$3" <<'PY'
import sys
doc, lang, source = sys.argv[1:4]
text = open(doc, encoding="utf-8").read()
body = open(source, encoding="utf-8").read()
start = text.find("```" + lang + "\n" + body.splitlines()[0] + "\n")
sys.exit(0 if start >= 0 and text[start + len(lang) + 4:].startswith(body + "```\n") else 1)
PY
  then
    pass "$1 shows examples/circle_marks/$3 as it is"
  else
    fail "$1 shows examples/circle_marks/$3 as it is"
  fi
done

consume native "$build_native" g++ gcc "" -DCMAKE_PREFIX_PATH="$tmp/prefix-native"

# The Windows example runs under Wine; without Wine its runs fail.
wine_runner=wine-is-missing
if command -v wine >/dev/null 2>&1; then
  source "$root/scripts/wine-env.sh"
  if wine_ready; then
    wine_runner=$WINE
    at_exit wine_stop
  fi
fi
# The mingw toolchain searches for packages only below its find root, so the
# prefix's package folder is named directly.
consume windows "$build_windows" x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix "$wine_runner" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGaibuExchange_DIR="$tmp/prefix-windows/lib/cmake/GaibuExchange"

# Taken in by another project with add_subdirectory, the library builds with
# that project and links by the package's names, and the other project's
# install puts only its own files into its prefix.
outer=$tmp/outer
mkdir -p "$outer"
cat >"$outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(outer C CXX)
add_subdirectory("$root" gaibu)
add_executable(outer outer.c)
target_link_libraries(outer PRIVATE GaibuExchange::gaibu_c)
install(TARGETS outer)
CMAKE
printf '#include <gaibu/gaibu_c.h>\n#include <stdio.h>\nint main(void) { puts(gaibu_version()); return 0; }\n' \
  >"$outer/outer.c"
if logged "$tmp/outer.log" cmake -S "$outer" -B "$outer/build" -DCMAKE_BUILD_TYPE=Release -DGAIBU_TOOLS=OFF &&
   logged "$tmp/outer.log" cmake --build "$outer/build" -j 2 --target outer &&
   logged "$tmp/outer.log" cmake --install "$outer/build" --prefix "$outer/prefix"; then
  installed=$(cd "$outer/prefix" && find . -type f | sort)
  library_version=$(sed -nE 's/^project\(zento_parabola VERSION ([0-9.]+) .*/\1/p' "$root/CMakeLists.txt")
  if [ "$installed" = "./bin/outer" ] && [ "$("$outer/build/outer")" = "$library_version" ]; then
    pass "taken in with add_subdirectory: it builds, and the project's install holds only its own program"
  else
    echo "    installed: $installed"
    fail "taken in with add_subdirectory: it builds, and the project's install holds only its own program"
  fi
else
  fail "taken in with add_subdirectory: it builds, and the project's install holds only its own program"
fi

finish
