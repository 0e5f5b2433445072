#!/usr/bin/env bash
# Sets up and builds what is missing, lays a demo folder with a sample exchange
# file, and shows what the exchange library reads from it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh native >/dev/null
mkdir -p demo
cp samples/JWC_TEMP.TXT demo/JWC_TEMP.TXT
echo "== demo/JWC_TEMP.TXT as the exchange library reads it"
build/native/tools/read_summary demo/JWC_TEMP.TXT
