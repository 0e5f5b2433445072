#!/usr/bin/env bash
# The headless front end's report and tolerance, natively: --report prints the
# number of lines and the largest deviation and writes nothing; --tolerance
# takes the fewest divisions within it and then does what OK does; a
# tolerance that is no positive number is refused with code 2, and nothing is
# written.
#
#   tests/e2e/cli.sh [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/native}
cli="$native/parabola_cli"
report_name=cli
source "$root/tests/report.sh"
new_scratch
[ -x "$cli" ] || give_up "missing $cli"

echo "== the headless front end's report and tolerance"
host=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 4 1.6\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\n'
settings=$'10\r\n20\r\n5\r\n0\r\n3\r\n'
lay() {  # folder
  rm -rf "$1"
  mkdir -p "$1"
  printf '%s' "$host" >"$1/JWC_TEMP.TXT"
  printf '%s' "$settings" >"$1/parabola.dat"
}
# Passes when both files are as they were laid.
expect_untouched() {  # folder, what
  if printf '%s' "$host" | cmp -s - "$1/JWC_TEMP.TXT" && printf '%s' "$settings" | cmp -s - "$1/parabola.dat" &&
     [ "$(ls -A "$1" | wc -l)" -eq 2 ]; then
    pass "$2 writes nothing"
  else
    fail "$2 changed a file: $(ls -A "$1" | tr '\n' ' ')"
  fi
}
run() {  # folder-independent arguments...; sets code and out
  out=$(bounded 120 "parabola_cli $*" "$cli" "$@" 2>"$scratch/err")
  code=$?
}

dir="$scratch/report"
lay "$dir"
run --report "$dir" 7 1 100
lines=$(sed -n 's/^lines //p' <<<"$out")
deviation=$(sed -n 's/^deviation //p' <<<"$out")
if [ "$code" -eq 0 ] && [ "$(head -n 2 <<<"$out" | cut -d' ' -f1 | tr '\n' ' ')" = "lines deviation " ] &&
   [ "${lines:-0}" -ge 7 ] && [ -n "$deviation" ]; then
  pass "--report prints the lines and the deviation ($(tr "\n" " " <<<"$out"))"
else
  fail "--report: code $code, printed: $out"
fi
expect_untouched "$dir" "--report"

# The reply has as many curve lines as the report counts.
run "$dir" 7 0 100
curve=$(grep -cE '^-?[0-9][^ ]* -?[0-9][^ ]* -?[0-9][^ ]* -?[0-9][^ ]*'$'\r''$' "$dir/JWC_TEMP.TXT")
[ "$code" -eq 0 ] && [ "$curve" = "$lines" ] && pass "OK writes the $lines lines the report counts" ||
  fail "OK wrote $curve lines, the report counted $lines (code $code)"

# A tolerance just above the deviation of 7 divisions (the printed 15 digits
# may round it down) takes at most 7; OK with them writes what the plain front
# end writes for that number.
dir="$scratch/tolerance"
lay "$dir"
tolerance=$(awk -v e="$deviation" 'BEGIN { printf "%.17g", e * 1.000001 }')
run --report --tolerance "$tolerance" "$dir" 1 100
divisions=$(sed -n 's/^divisions //p' <<<"$out")
reported=$(sed -n 's/^deviation //p' <<<"$out")
if [ "$code" -eq 0 ] && [ "$(head -n 1 <<<"$out")" = "divisions $divisions" ] &&
   [ "$(sed -n 2,3p <<<"$out" | cut -d' ' -f1 | tr '\n' ' ')" = "lines deviation " ] &&
   [ "${divisions:-99}" -le 7 ] && awk -v r="$reported" -v t="$tolerance" 'BEGIN { exit !(r <= t) }'; then
  pass "--report --tolerance E takes $divisions divisions for a tolerance at the deviation of 7"
else
  fail "--report --tolerance $tolerance: code $code, printed: $out"
fi
expect_untouched "$dir" "--report --tolerance"
run --tolerance "$tolerance" "$dir" 1 100
mkdir -p "$scratch/plain"
lay "$scratch/plain"
bounded 120 "parabola_cli" "$cli" "$scratch/plain" "$divisions" 1 100
if [ "$code" -eq 0 ] && cmp -s "$dir/JWC_TEMP.TXT" "$scratch/plain/JWC_TEMP.TXT" &&
   cmp -s "$dir/parabola.dat" "$scratch/plain/parabola.dat" && ! printf '%s' "$host" | cmp -s - "$dir/JWC_TEMP.TXT"; then
  pass "--tolerance writes the reply and the settings of $divisions divisions"
else
  fail "--tolerance: code $code; the reply or the settings differ from those of $divisions divisions"
fi

# Tolerances that are no positive number: code 2, a message, nothing written.
for bad in 0 -1 abc 1e999 nan; do
  dir="$scratch/bad"
  lay "$dir"
  run --tolerance "$bad" "$dir" 1 100
  if [ "$code" -eq 2 ] && grep -q 'tolerance' "$scratch/err"; then
    pass "--tolerance $bad is refused with code 2"
  else
    fail "--tolerance $bad: code $code, said: $(head -c 200 "$scratch/err")"
  fi
  expect_untouched "$dir" "--tolerance $bad"
done
# Point 1 read another way: a triple with no such parabola is refused with
# code 1, its reason, and nothing written; an unknown word is a usage error.
for way in "--points tangents" "--points through --report" "--points tangents --tolerance 0.1"; do
  host=$'hp1 5 5\r\nhp2 0 0\r\nhp3 10 10\r\n'  # on one line
  [ "$way" = "--points through --report" ] && host=$'hp1 20 5\r\nhp2 0 0\r\nhp3 10 10\r\n'  # beyond the end in x
  dir="$scratch/refused"
  lay "$dir"
  # shellcheck disable=SC2086
  if [[ $way == *tolerance* ]]; then run $way "$dir" 1 100; else run $way "$dir" 7 1 100; fi
  if [ "$code" -eq 1 ] && grep -qE 'one line|between the start and the end' "$scratch/err"; then
    pass "$way on a refused triple: code 1 and the reason ($(head -c 80 "$scratch/err"))"
  else
    fail "$way on a refused triple: code $code, said: $(head -c 200 "$scratch/err")"
  fi
  expect_untouched "$dir" "$way on a refused triple"
done
host=$'hp1 60 1.2\r\nhp2 0 0\r\nhp3 120 -0.6\r\n'
dir="$scratch/meaning"
lay "$dir"
run --points sideways "$dir" 7 1 100
[ "$code" -eq 2 ] && grep -q 'MEANING' "$scratch/err" && pass "an unknown meaning is a usage error" ||
  fail "--points sideways: code $code, said: $(head -c 200 "$scratch/err")"
expect_untouched "$dir" "--points sideways"
run --points tangents --report --tolerance 0.01 "$dir" 1 100
divisions=$(sed -n 's/^divisions //p' <<<"$out")
deviation=$(sed -n 's/^deviation //p' <<<"$out")
if [ "$code" -eq 0 ] && [ -n "$divisions" ] && awk -v d="$deviation" 'BEGIN { exit !(d <= 0.01 && d > 0) }'; then
  pass "--points tangents --tolerance 0.01 takes $divisions divisions, deviation $deviation"
else
  fail "--points tangents --tolerance: code $code, printed: $out"
fi
run --points tangents "$dir" 6 1 100
if [ "$code" -eq 0 ] && head -c 3 "$dir/parabola.dat" | cmp -s - <(printf '\xEF\xBB\xBF') &&
   [ "$(sed -n 6p "$dir/parabola.dat" | tr -d '\r')" = 1 ] && grep -q $'^120 -0.6\r$' <(sed 's/^.* \(120 -0.6\r\)$/\1/' "$dir/JWC_TEMP.TXT"); then
  pass "--points tangents writes the curve to the end point exactly and stores the meaning"
else
  fail "--points tangents: code $code; settings $(tr '\r\n' '  ' <"$dir/parabola.dat")"
fi

# Within a tolerance: the fewest lines or tangent arcs, reported and written
# as counted, the way and the tolerance stored in the seventh and eighth lines.
host=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 4 1.6\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\n'
for points in vertex tangents through; do
  case $points in
    tangents) host=$'hp1 60 1.2\r\nhp2 0 0\r\nhp3 120 -0.6\r\n' ;;
    through) host=$'hp1 0 6\r\nhp2 -15 0\r\nhp3 15 0\r\n' ;;
  esac
  declare -A counted=()
  for way in fewest arcs; do
    dir="$scratch/$way-$points"
    lay "$dir"
    run --points "$points" --report "--$way" 0.001 "$dir" 1 10
    word=$([ "$way" = arcs ] && echo arcs || echo lines)
    count=$(sed -n "s/^$word //p" <<<"$out")
    deviation=$(sed -n 's/^deviation //p' <<<"$out")
    if [ "$code" -eq 0 ] && [ "$(head -n 2 <<<"$out" | cut -d' ' -f1 | tr '\n' ' ')" = "$word deviation " ] &&
       [ "${count:-0}" -ge 2 ] &&
       awk -v d="$deviation" 'BEGIN { exit !(d > 0 && d <= 0.001) }'; then
      pass "--points $points --report --$way 0.001 prints $word $count, deviation $deviation"
    else
      fail "--points $points --report --$way 0.001: code $code, printed: $out"
    fi
    expect_untouched "$dir" "--report --$way"
    counted[$way]=${count:-0}
    run --points "$points" "--$way" 0.001 "$dir" 1 10
    if [ "$way" = arcs ]; then
      written=$(grep -cE '^ci .* 1 0'$'\r''$' "$dir/JWC_TEMP.TXT")
    else
      written=$(( $(grep -cE '^-?[0-9][^ ]* -?[0-9][^ ]* -?[0-9][^ ]* -?[0-9][^ ]*'$'\r''$' "$dir/JWC_TEMP.TXT") - \
                  $(grep -c '^lc9' "$dir/JWC_TEMP.TXT" | awk -v p="$points" '{ print p == "tangents" ? 2 * $1 : $1 }') ))
    fi
    stored=$(sed -n '7,8p' "$dir/parabola.dat" | tr -d '\r' | tr '\n' ' ')
    want="$([ "$way" = arcs ] && echo 2 || echo 1) 0.001 "
    if [ "$code" -eq 0 ] && [ "$written" = "$count" ] && [ "$stored" = "$want" ]; then
      pass "--points $points --$way 0.001 writes the $count $word reported and stores \"$stored\""
    else
      fail "--points $points --$way 0.001: code $code, wrote $written of $count, stored \"$stored\""
    fi
  done
  [ "${counted[arcs]}" -lt "${counted[fewest]}" ] && pass "$points: ${counted[arcs]} arcs for ${counted[fewest]} lines" ||
    fail "$points: ${counted[arcs]} arcs are not fewer than ${counted[fewest]} lines"
  # The picture of the reply draws every arc.
  svg_tool="$native/tools/exchange_svg"
  if [ -x "$svg_tool" ]; then
    bounded 60 "exchange_svg" "$svg_tool" "$scratch/arcs-$points/JWC_TEMP.TXT" "$scratch/arcs-$points.svg" >/dev/null 2>&1
    title=$(grep -o "[0-9]* arcs\?<" "$scratch/arcs-$points.svg" | head -n 1)
    arcs_drawn=$(grep -oE 'class="arc[" ]' "$scratch/arcs-$points.svg" | wc -l)
    if [ "$title" = "${counted[arcs]} arcs<" ] && [ "$arcs_drawn" -eq "${counted[arcs]}" ]; then
      pass "$points: exchange_svg draws the ${counted[arcs]} arcs of the reply"
    else
      fail "$points: exchange_svg's picture names '$title' and draws $arcs_drawn arcs for ${counted[arcs]}"
    fi
  fi
done
for way in fewest arcs; do
  for bad in 0 -1 abc 1e999 nan; do
    dir="$scratch/bad"
    lay "$dir"
    run "--$way" "$bad" "$dir" 1 100
    if [ "$code" -eq 2 ] && grep -q 'tolerance' "$scratch/err"; then
      pass "--$way $bad is refused with code 2"
    else
      fail "--$way $bad: code $code, said: $(head -c 200 "$scratch/err")"
    fi
    expect_untouched "$dir" "--$way $bad"
  done
  # Far below what the numbers hold: said at once, nothing written.
  for report in "" --report; do
    dir="$scratch/fine"
    lay "$dir"
    # shellcheck disable=SC2086
    run $report "--$way" 1e-300 "$dir" 1 100
    if [ "$code" -eq 1 ] && grep -q 'cannot be held' "$scratch/err"; then
      pass "$report --$way 1e-300: code 1, the tolerance cannot be held"
    else
      fail "$report --$way 1e-300: code $code, said: $(head -c 200 "$scratch/err")"
    fi
    expect_untouched "$dir" "$report --$way 1e-300"
  done
done

run --help
grep -q -- '--tolerance E' <<<"$out" && grep -q -- '--report' <<<"$out" && grep -q -- '--arcs E' <<<"$out" &&
  grep -q -- '--fewest E' <<<"$out" && pass "the usage explains --report, --tolerance, --fewest and --arcs" ||
  fail "the usage does not explain --report, --tolerance, --fewest and --arcs"

finish
