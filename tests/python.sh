#!/usr/bin/env bash
# The Python package's tests (pytest, python/tests) against a native build, as
# the test command runs them: ctest's test python, which sets the library and
# the dump program they use.
#   tests/python.sh [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec ctest --test-dir "${1:-$root/build/native}" -R '^python$' --output-on-failure
