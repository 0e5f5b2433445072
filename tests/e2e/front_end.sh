# The headless front end's helpers for the end-to-end scripts that run it on
# folders of their own: sourced after tests/report.sh and
# tests/e2e/dialog_builds.sh, which give bounded, pass, fail, $cli and $scratch.

run() {  # arguments...; sets code and out
  out=$(bounded 120 "parabola_cli $*" "$cli" "$@" 2>"$scratch/err")
  code=$?
}
lay_host() {  # folder, exchange file
  rm -rf "$1"
  mkdir -p "$1"
  printf '%s' "$2" >"$1/JWC_TEMP.TXT"
  cp "$1/JWC_TEMP.TXT" "$1.host"
}
expect_nothing_written() {  # folder, what
  if cmp -s "$1/JWC_TEMP.TXT" "$1.host" && [ "$(ls -A "$1")" = JWC_TEMP.TXT ]; then
    pass "$2: nothing is written"
  else
    fail "$2: the folder changed: $(ls -A "$1" | tr '\n' ' ')"
  fi
}
# Passes when every "name value" given is a line of the report.
expect_report() {  # what, name value...
  local what=$1 missing=""
  shift
  for line in "$@"; do
    grep -qxF "$line" <<<"$out" || missing="$missing [$line]"
  done
  if [ "$code" -eq 0 ] && [ -z "$missing" ]; then
    pass "$what: the report says $*"
  else
    fail "$what: code $code, missing$missing in: $(tr '\n' ' ' <<<"$out")"
  fi
}
