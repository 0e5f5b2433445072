#!/usr/bin/env bash
# Builds the Windows package into DIST and runs it as a user gets it.
#   tests/package/built_package.sh DIST build/native
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$1
native=$2
log=$(mktemp "${TMPDIR:-/tmp}/gaibu-package-build.XXXXXXXX")
if ! bash "$root/scripts/package.sh" "$dist" >"$log" 2>&1; then
  tail -n 20 "$log"
  echo "package: the package could not be built"
  rm -f "$log"
  exit 1
fi
# The zip and the sizes it reports.
grep '^package:' "$log"
rm -f "$log"
exec bash "$root/tests/e2e/package.sh" "$dist" "$native"
