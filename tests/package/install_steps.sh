#!/usr/bin/env bash
# The install steps of the documents, run as a reader types them: the shell
# blocks that docs/python.md and docs/c-api.md mark with
# "<!-- install-steps: NAME ... -->", with BUILD, PREFIX and DEST replaced by
# the build folder and empty scratch folders, and nothing else in the
# environment that would find the library (GAIBU_LIBRARY, PYTHONPATH,
# LD_LIBRARY_PATH). Then what they left must work on its own: gaibu imported
# by a script in another folder, with the library from inside the package,
# and a C program built and run against the prefix. Every file of
# python/gaibu must arrive, so steps that copy a list of files fail as soon as
# the package gains a module. The Windows build's install layout is checked
# when that build exists.
#
#   tests/package/install_steps.sh [build/native] [build/windows]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/native}
windows=${2:-$root/build/windows}
report_name="install steps"
source "$root/tests/report.sh"
[ -f "$native/cmake_install.cmake" ] || give_up "$native is not a configured build folder"
[ -f "$native/capi/libgaibu.so.1" ] || give_up "missing $native/capi/libgaibu.so.1"
native=$(cd "$native" && pwd -P)
new_scratch
scratch=$(cd "$scratch" && pwd -P)
version=$(sed -nE 's/^project\(zento_parabola VERSION ([0-9.]+) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || give_up "no project version in CMakeLists.txt"
# What the package is made of: every file but Python's byte code.
package_files=$(cd "$root/python/gaibu" && find . -type f ! -name '*.pyc' ! -path '*/__pycache__/*' | sort)

# The marked block NAME of a document with the placeholders replaced (quoted
# for the shell); fails when the marker is missing, is not followed by a
# shell block, or the block names a placeholder this script does not know.
marked_steps() {  # document, name, PLACEHOLDER=value...
  python3 - "$@" <<'PY'
import re, shlex, sys
doc, name, *pairs = sys.argv[1:]
values = dict(pair.split("=", 1) for pair in pairs)
lines = open(doc, encoding="utf-8").read().splitlines()
marks = [i for i, line in enumerate(lines) if re.match(r"<!-- install-steps: %s\b" % re.escape(name), line)]
if len(marks) != 1:
    sys.exit(f"{len(marks)} markers 'install-steps: {name}'")
i = marks[0] + 1
if i >= len(lines) or lines[i] not in ("```sh", "```bash"):
    sys.exit(f"the marker 'install-steps: {name}' is not followed by a shell block")
try:
    end = lines.index("```", i + 1)
except ValueError:
    sys.exit(f"the block after 'install-steps: {name}' does not end")
block = "\n".join(lines[i + 1:end])
if not block.strip():
    sys.exit(f"the block after 'install-steps: {name}' is empty")
# Unknown placeholders are looked for before the values go in: a scratch
# folder's random name may itself look like one.
unknown = set(re.findall(r"\b[A-Z][A-Z0-9_]{2,}\b", block)) - set(values) - {"PYTHONPATH", "LD_LIBRARY_PATH"}
if unknown:
    sys.exit(f"the block after 'install-steps: {name}' names unknown placeholders: {' '.join(sorted(unknown))}")
block = re.sub(r"\b(%s)\b" % "|".join(values), lambda m: shlex.quote(values[m.group(1)]), block)
print(block)
PY
}

# Runs steps in a folder, in a shell that stops at the first failing command,
# without anything in the environment that would find the library or the
# package elsewhere.
run_steps() {  # what, folder, steps
  local what=$1 dir=$2 steps=$3 log=$scratch/steps.log
  if (cd "$dir" && bounded 300 "$what" env -u GAIBU_LIBRARY -u PYTHONPATH -u LD_LIBRARY_PATH \
        PYTHONDONTWRITEBYTECODE=1 bash -euo pipefail -c "$steps") >"$log" 2>&1; then
    pass "$what: the steps run as written"
    return 0
  fi
  sed 's/^/    /' <<<"$steps"
  tail -n 15 "$log" | sed 's/^/    > /'
  fail "$what: the steps run as written"
  return 1
}

# Every file of python/gaibu arrived unchanged in the package folder, with the
# library inside as a file of its own (not a link that may point nowhere).
check_package() {  # what, package folder, library name, built library
  local what=$1 dir=$2 name=$3 built=$4 file missing=""
  for file in $package_files; do
    cmp -s "$root/python/gaibu/$file" "$dir/$file" || missing="$missing ${file#./}"
  done
  if [ -d "$dir" ] && [ -z "$missing" ] && [ -f "$dir/$name" ] && [ ! -L "$dir/$name" ] &&
     cmp -s "$dir/$name" "$built"; then
    pass "$what: every file of python/gaibu and $name arrived in the package folder"
  else
    echo "    missing or different in $dir:${missing:- none}"
    ls -l "$dir" 2>&1 | sed 's/^/    /'
    fail "$what: every file of python/gaibu and $name arrived in the package folder"
  fi
}

# The script Python runs: the version, the package's folder and the copies
# of the library the process mapped.
cat >"$scratch/tool.py" <<'PY'
import os
import gaibu
print(gaibu.version())
print(os.path.dirname(os.path.realpath(gaibu.__file__)))
print(" ".join(sorted({line.split()[-1] for line in open("/proc/self/maps") if "libgaibu" in line})))
PY
# Passes when tool.py's output shows the version, the package from the folder
# expected and the library from inside it, and nothing else.
check_import() {  # what, output file, package folder
  local what=$1 out=$2 dir=$3
  if [ "$(cat "$out" 2>/dev/null)" = "$(printf '%s\n' "$version" "$dir" "$dir/libgaibu.so.1")" ]; then
    pass "$what: import gaibu from another folder takes the package and its library, gaibu.version() is $version"
  else
    echo "    expected $version, $dir, $dir/libgaibu.so.1; got:"
    sed 's/^/    > /' "$out" 2>/dev/null
    fail "$what: import gaibu from another folder takes the package and its library, gaibu.version() is $version"
  fi
}

echo "== docs/python.md: copying the package"
dest=$scratch/copy/tool
if steps=$(marked_steps "$root/docs/python.md" copy BUILD="$native" DEST="$dest" 2>&1); then
  pass "docs/python.md marks its copying steps"
  if run_steps "docs/python.md copy" "$root" "$steps"; then
    check_package "docs/python.md copy" "$dest/gaibu" libgaibu.so.1 "$native/capi/libgaibu.so.1"
    # The script beside the copied folder, as a tool lies; started from elsewhere.
    cp "$scratch/tool.py" "$dest/"
    mkdir -p "$scratch/elsewhere"
    (cd "$scratch/elsewhere" && bounded 60 "python3" env -u GAIBU_LIBRARY -u PYTHONPATH -u LD_LIBRARY_PATH \
      PYTHONDONTWRITEBYTECODE=1 python3 "$dest/tool.py") >"$scratch/copy.out" 2>&1
    check_import "docs/python.md copy" "$scratch/copy.out" "$dest/gaibu"
  fi
else
  fail "docs/python.md marks its copying steps ($steps)"
fi

echo "== docs/python.md: installing into a prefix"
prefix=$scratch/python-prefix
mkdir -p "$scratch/python-tool"
cp "$scratch/tool.py" "$scratch/python-tool/"
if steps=$(marked_steps "$root/docs/python.md" prefix BUILD="$native" PREFIX="$prefix" 2>&1); then
  pass "docs/python.md marks its steps for a prefix"
  # The block ends by running tool.py; its output is kept for the check.
  if run_steps "docs/python.md prefix" "$scratch/python-tool" "$steps"; then
    check_package "docs/python.md prefix" "$prefix/lib/python/gaibu" libgaibu.so.1 "$native/capi/libgaibu.so.1"
    tail -n 3 "$scratch/steps.log" >"$scratch/prefix.out"
    check_import "docs/python.md prefix" "$scratch/prefix.out" "$prefix/lib/python/gaibu"
  fi
else
  fail "docs/python.md marks its steps for a prefix ($steps)"
fi

echo "== docs/c-api.md: building a C program against a prefix"
prefix=$scratch/c-prefix
mkdir -p "$scratch/c-tool" "$scratch/elsewhere"
cat >"$scratch/c-tool/tool.c" <<'C'
#include <stdio.h>
#include <gaibu/gaibu_c.h>

int main(void) {
  puts(gaibu_version());
  return 0;
}
C
if steps=$(marked_steps "$root/docs/c-api.md" c BUILD="$native" PREFIX="$prefix" 2>&1); then
  pass "docs/c-api.md marks its steps"
  if run_steps "docs/c-api.md" "$scratch/c-tool" "$steps"; then
    # Run from elsewhere, with no search path set: the program must find the
    # prefix's library by itself, not one installed for the system.
    out=$(cd "$scratch/elsewhere" && bounded 60 "tool" env -u LD_LIBRARY_PATH "$scratch/c-tool/tool" 2>&1)
    loaded=$(env -u LD_LIBRARY_PATH ldd "$scratch/c-tool/tool" 2>&1 | sed -nE 's/^\s*libgaibu\.so\.1 => (\S+) .*/\1/p')
    if [ "$out" = "$version" ] && [ "$loaded" = "$prefix/lib/libgaibu.so.1" ]; then
      pass "docs/c-api.md: the program runs on the prefix's libgaibu.so.1 and prints $version"
    else
      echo "    printed '$out'; libgaibu.so.1 from '${loaded:-nowhere}'"
      fail "docs/c-api.md: the program runs on the prefix's libgaibu.so.1 and prints $version"
    fi
  fi
else
  fail "docs/c-api.md marks its steps ($steps)"
fi

echo "== the Windows build's install: the package with gaibu.dll"
if [ -f "$windows/cmake_install.cmake" ] && [ -f "$windows/capi/gaibu.dll" ]; then
  if timeout 300 cmake --install "$windows" --prefix "$scratch/windows-prefix" >"$scratch/windows.log" 2>&1; then
    check_package "windows" "$scratch/windows-prefix/lib/python/gaibu" gaibu.dll "$windows/capi/gaibu.dll"
  else
    tail -n 15 "$scratch/windows.log" | sed 's/^/    /'
    fail "windows: installs into a fresh prefix"
  fi
else
  skip "windows: no Windows build in $windows"
fi

finish
