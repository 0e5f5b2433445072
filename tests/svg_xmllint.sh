#!/usr/bin/env bash
# Checks that exchange_svg writes well-formed XML: for every fixture, for an
# empty file, and for the parabola tool's reply to the sample exchange file.
#
#   bash tests/svg_xmllint.sh [PNG]
#
# With PNG given (and rsvg-convert at hand) the reply's picture is also
# converted there, to be looked at. EXCHANGE_SVG and PARABOLA_CLI name other
# builds of the two programs; the native build is the default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg_tool=${EXCHANGE_SVG:-$root/build/native/tools/exchange_svg}
cli=${PARABOLA_CLI:-$root/build/native/parabola_cli}
png=${1:-}

for tool in "$svg_tool" "$cli"; do
  [ -x "$tool" ] || { echo "svg_xmllint: $tool is not built" >&2; exit 2; }
done
command -v xmllint >/dev/null || { echo "svg_xmllint: xmllint is missing (package libxml2-utils)" >&2; exit 2; }

report_name="svg xmllint"
source "$root/tests/report.sh"
new_scratch
work=$scratch

check() {  # check NAME INPUT [OPTION...]: picture of INPUT, then xmllint on it
  local name=$1 input=$2 svg="$work/$1.svg"
  shift 2
  if bounded 120 "exchange_svg on $input" "$svg_tool" "$@" "$input" "$svg" >/dev/null &&
     bounded 120 "xmllint on $svg" xmllint --noout "$svg"; then
    pass "$name"
  else
    fail "$name ($input)"
  fi
}

for fixture in "$root"/tests/fixtures/*; do
  [ -f "$fixture" ] || continue
  check "fixture-$(basename "$fixture")" "$fixture"
done
: > "$work/empty.txt"
check empty "$work/empty.txt"

# The demo reply: the parabola tool run on a copy of the samples, with the
# indicated points of the host's file marked on it.
cp -r "$root/samples" "$work/demo"
bounded 120 "the native front end" "$cli" "$work/demo" 7 1 100 >/dev/null ||
  fail "the native front end wrote no demo reply"
check demo-reply "$work/demo/JWC_TEMP.TXT" --points "$root/samples/JWC_TEMP.TXT"

if [ -n "$png" ] && [ -f "$work/demo-reply.svg" ]; then
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert "$work/demo-reply.svg" -o "$png"
    echo "picture of the demo reply: $png"
  else
    echo "svg_xmllint: rsvg-convert is missing (package librsvg2-bin); no PNG" >&2
  fi
fi

finish
