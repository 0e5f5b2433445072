#!/usr/bin/env bash
# The Python package's tests with pytest (Debian's python3-pytest, run by the
# system's Python), against the native build's libgaibu.so.1 and its
# exchange_dump. Ends with "python: N passed, N failed, N skipped".
#
#   tests/python.sh [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$root/build/native}" && pwd)
report_name=python
source "$root/tests/report.sh"
library="$native/capi/libgaibu.so.1"
[ -f "$library" ] || give_up "missing $library"
/usr/bin/python3 -c 'import pytest' 2>/dev/null || give_up "pytest is missing (package python3-pytest)"

echo "== the Python package"
log=$(mktemp "${TMPDIR:-/tmp}/gaibu-pytest.XXXXXXXX")
at_exit 'rm -f "$log"'
(cd "$root/python" && GAIBU_LIBRARY="$library" GAIBU_EXCHANGE_DUMP="$native/tools/exchange_dump" \
  PYTHONDONTWRITEBYTECODE=1 bounded 600 "pytest" /usr/bin/python3 -m pytest -q -p no:cacheprovider -rfEsxX tests) >"$log" 2>&1
status=$?
grep -E 'FAILED|ERROR|SKIPPED|Error' "$log" | head -n 20
summary=$(grep -E '^(=+ )?[0-9]+ (passed|failed|skipped|error)' "$log" | tail -n 1)
count() {  # the number before the word in pytest's summary, 0 when absent
  local n
  n=$(grep -oE "[0-9]+ $1" <<<"$summary" | cut -d' ' -f1 | head -n 1)
  echo "${n:-0}"
}
# A strict expected failure pins a difference the documents state (the
# builder's from the writer's): it is a check that passed. An unexpected pass
# of one is a failure.
passed=$(( $(count passed) + $(count xfailed) ))
grep -E '^XFAIL' "$log" | sed 's/^XFAIL /  known difference: /'

skipped=$(count skipped)
failed=$(( $(count failed) + $(count error) + $(count xpassed) ))
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  echo "  pytest ended with code $status"
  tail -n 20 "$log"
  failed=1
fi
finish
