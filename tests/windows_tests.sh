#!/usr/bin/env bash
# Runs a GoogleTest program of the Windows build under Wine, in this clone's
# Wine prefix, with the program's own arguments.
#   tests/windows_tests.sh PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
wine_ready || { echo "the Wine prefix $WINEPREFIX cannot be used"; exit 1; }
"$WINE" "$@"
status=$?
wine_stop
exit "$status"
