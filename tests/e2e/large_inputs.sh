#!/usr/bin/env bash
# End-to-end runs of the real Windows executable under Wine on large and
# malformed exchange files and on extreme values typed into the dialog. In every
# case the dialog must appear, OK must end the process with code 0, and the
# reply and the settings file must be readable: lines ended by CR LF, every
# number finite, and the same as what the native headless front end writes.
#
#   tests/e2e/large_inputs.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name="large inputs"
source "$root/tests/report.sh"
artifacts_name=e2e-large
source "$root/tests/e2e/dialog_builds.sh" "$@"
require_files "$exe" "$cli"
source "$root/tests/e2e/lib.sh"

# A large exchange file is read before the window is shown.
dialog_patience=300
now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }

# Writes an exchange file of the given kind.
make_input() {  # kind, path
  bounded 300 "writing the input $1" python3 - "$1" "$2" <<'EOF'
import random, sys
kind, path = sys.argv[1], sys.argv[2]
points = b"hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\n"
with open(path, "wb") as f:
    if kind == "entities":  # UTF-8 with the mark, lines of plain numbers
        f.write(b"\xef\xbb\xbf" + points)
        for block in range(100):
            f.write("".join(f"{i % 1000}.8125 {i % 997 - 500}.0625 -{i % 991}.34375 {i % 983}.375\r\n"
                            for i in range(block * 10000, (block + 1) * 10000)).encode())
    elif kind == "garbage":
        f.write(random.Random(20240601).randbytes(1 << 20))
    elif kind == "long-line":
        f.write(points + b'ch 0 0 1 0 "' + b"a" * 100_000_000 + b"\r\n")
    elif kind == "utf16-odd":
        f.write(b"\xff\xfe" + points.decode().encode("utf-16-le") + b"\x41")
    elif kind == "points":
        f.write(points)
    elif kind == "huge":
        f.write(b"hp1 1.7e308 -1.7e308\r\nhp2 -1.7e308 1.7e308\r\nhp3 1.79769313486231E308 0\r\n")
    elif kind == "wide":
        f.write(b"hp1 0 0\r\nhp2 -1.79769313486231E308 1\r\nhp3 1.79769313486231E308 1\r\n")
    elif kind == "tiny":
        f.write(b"hp1 0 0\r\nhp2 -4.94065645841247E-324 4.94065645841247E-324\r\n"
                b"hp3 4.94065645841247E-324 4.94065645841247E-324\r\n")
EOF
}

# Prints what keeps the file from being read back (nothing when it reads):
# UTF-8 after a mark, else code page 932; every line ended by CR LF; no token
# that names or parses to a non-finite number.
unreadable() {  # file
  bounded 300 "checking $1" python3 - "$1" <<'EOF'
import math, sys
try:
    data = open(sys.argv[1], "rb").read()
except OSError as error:
    sys.exit(f"cannot be opened: {error}")
if not data.endswith(b"\r\n") or data.count(b"\r\n") != data.count(b"\n") or data.count(b"\r\n") != data.count(b"\r"):
    sys.exit("a line is not ended by CR LF")
try:
    text = data[3:].decode("utf-8") if data.startswith(b"\xef\xbb\xbf") else data.decode("cp932")
except UnicodeDecodeError as error:
    sys.exit(f"does not decode: {error}")
for number, line in enumerate(text.split("\r\n")[:-1], 1):
    for token in line.split():
        try:
            finite = math.isfinite(float(token))
        except ValueError:
            finite = "nan" not in token.lower() and "inf" not in token.lower()
        if not finite:
            sys.exit(f"line {number} holds a non-finite number: {line[:200]}")
EOF
}

# what | kind of exchange file | divisions and axis length typed into the
# dialog (empty: OK with the values shown, 7 divisions and 100 with the axis)
cases=(
  "1,000,000 entity records in UTF-8|entities||"
  "1 MB of binary garbage|garbage||"
  "a text line of 100 MB|long-line||"
  "UTF-16 with an odd byte count|utf16-odd||"
  "10000 divisions and an axis length of 1e300|points|10000|1e300"
  "indicated points near the double range|huge||"
  "a parabola across the double range|wide||"
  "subnormal coordinates|tiny||"
)

echo "== the dialog under Wine on large and strange inputs"
index=0
for row in "${cases[@]}"; do
  IFS='|' read -r what kind divisions length <<<"$row"
  index=$((index + 1))
  dir="$scratch/case$index"
  lay_folder "$dir" ""
  make_input "$kind" "$dir/JWC_TEMP.TXT"
  echo "-- $what ($(stat -c %s "$dir/JWC_TEMP.TXT") bytes)"
  expected=$(expected_reply "$dir" "${divisions:-7}" 1 "${length:-100}")

  if ! start_dialog "$dir"; then
    fail "$what: no window within $dialog_patience s"
    continue
  fi
  if [ -n "$divisions" ]; then
    clear_box; type_text "$divisions"
    # Past the list of point 1's meaning, the check box and the list of ways
    # to the length.
    keys Tab Tab Tab Tab
    clear_box; type_text "$length"
  fi
  t0=$(now)
  keys Return
  wait_dialog; code=$?
  printf '  time: %.2f s from start to window, %.2f s from Enter to exit\n' "$shown" "$(since "$t0")"
  [ "$code" -eq 0 ] && pass "$what: OK exits with code 0" || fail "$what: OK exit code $code"

  reply="$dir/JWC_TEMP.TXT"
  if problem=$(unreadable "$reply" 2>&1); then
    pass "$what: the reply reads back with finite numbers"
  else
    fail "$what: reply $problem"
    head -c 65536 "$reply" > "$artifacts/case$index.reply" 2>/dev/null
  fi
  same_file "$reply" "$expected" "$what: the reply is the native front end's"

  settings="$dir/parabola.dat"
  # Twenty lines: the window's place, which the front end does not know,
  # then the divisions, the check box, the length, the meaning of point 1,
  # the way, the tolerance, the road's eight and the offsets' four.
  if problem=$(unreadable "$settings" 2>&1) && [ "$(grep -c '' "$settings")" -eq 20 ] &&
     [ "$(tail -n 18 "$settings")" = "$(tail -n 18 "$(dirname "$expected")/parabola.dat")" ]; then
    pass "$what: the settings file holds the 20 values"
  else
    fail "$what: settings file ${problem:-}: $(head -c 64 "$settings" 2>/dev/null | od -An -c | tr -s ' \n' ' ')"
  fi
done

finish
