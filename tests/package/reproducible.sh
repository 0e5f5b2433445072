#!/usr/bin/env bash
# Builds the Windows package twice, from two clones of the repository in
# folders of different names and depths, one after the other, the second in
# another environment: another time zone, locale and umask, the clock a year
# and some days ahead (faketime) and, when run as root, another user. Checks
# that the programs and the zip are byte-identical, that every entry of the
# zip carries the commit's time, that no build folder is written into a
# program or the SDK's DLL, that their PE headers carry no time, and that
# they need no DLL beyond Windows' own. The clones hold what is committed.
#
#   tests/package/reproducible.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=reproducible
source "$root/tests/report.sh"
new_scratch
chmod 755 "$scratch"
command -v faketime >/dev/null || give_up "faketime is missing (package faketime)"

first="$scratch/a"
second="$scratch/a second clone/of the repository"
build_user=""
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then build_user=nobody; fi

for clone in "$first" "$second"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q "$root" "$clone"
done

bounded 1800 "building the package in $first" bash "$first/scripts/package.sh" "$first/dist" > "$first.log" 2>&1
code=$?
if [ "$code" -eq 0 ]; then pass "the package builds in $first"; else fail "the package does not build in $first: $(tail -n 5 "$first.log")"; fi

# The second build: another zone, locale, umask and day, maybe another user.
second_environment=(env TZ=Pacific/Kiritimati LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
if [ -n "$build_user" ]; then
  chmod 755 "$(dirname "$second")"
  chown -R "$build_user" "$(dirname "$second")"
  second_environment=(runuser -u "$build_user" -- "${second_environment[@]}" HOME="$(dirname "$second")")
fi
(
  umask 077
  bounded 1800 "building the package in $second" "${second_environment[@]}" \
    faketime -f +400d bash "$second/scripts/package.sh" "$second/dist"
) > "$second.log" 2>&1
code=$?
if [ "$code" -eq 0 ]; then
  pass "the package builds in $second, ${build_user:+as $build_user, }in another zone, locale, umask and day"
else
  fail "the package does not build in $second: $(tail -n 5 "$second.log")"
fi

zip_a=$(ls "$first"/dist/*.zip 2>/dev/null | head -n 1)
zip_b=$(ls "$second"/dist/*.zip 2>/dev/null | head -n 1)
if [ -n "$zip_a" ] && [ -n "$zip_b" ] && cmp -s "$zip_a" "$zip_b" && cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
  pass "both zips are byte-identical: $(cut -d' ' -f1 "$first/dist/SHA256SUMS")"
else
  fail "the zips differ"
fi

# Every entry's time is the commit's, in the two-second steps a zip keeps.
commit_time=$(git -C "$root" log -1 --format=%ct)
if [ -n "$zip_a" ] && said=$(python3 - "$zip_a" "$commit_time" <<'PY'
import sys, time, zipfile
stamp = max(int(sys.argv[2]), 315532800)
expected = time.gmtime(stamp)[:5] + (time.gmtime(stamp)[5] // 2 * 2,)
infos = zipfile.ZipFile(sys.argv[1]).infolist()
wrong = [f"{i.filename} {i.date_time}" for i in infos if i.date_time != expected]
if not infos or wrong:
    sys.exit(f"expected {expected}: " + ", ".join(wrong[:3]))
print(f"{len(infos)} entries at {expected}")
PY
); then
  pass "every entry of the zip carries the commit's time ($said)"
else
  fail "the zip's entry times: ${said:-no zip}"
fi

stage_a=$(ls -d "$first"/build/package/stage/*/ 2>/dev/null | head -n 1)
stage_b=$(ls -d "$second"/build/package/stage/*/ 2>/dev/null | head -n 1)
programs=0
for exe in "$stage_a"*.exe "$stage_a"sdk/gaibu.dll; do
  [ -f "$exe" ] || continue
  programs=$((programs + 1))
  name=${exe#"$stage_a"}
  if cmp -s "$exe" "$stage_b$name"; then pass "$name is byte-identical"; else fail "$name differs"; fi
  if grep -a -q -e "$first" -e "$scratch" "$exe" "$stage_b$name"; then
    fail "$name holds a build folder"
  else
    pass "$name holds no build folder"
  fi
  headers=$(LC_ALL=C x86_64-w64-mingw32-objdump -p "$exe")
  if grep -q -E '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970' <<<"$headers"; then
    pass "$name carries no link time"
  else
    fail "$name carries a link time: $(grep '^Time/Date' <<<"$headers")"
  fi
  foreign=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers" \
    | grep -viE '^(kernel32|user32|gdi32|comctl32|imm32|advapi32|shell32|ole32|msvcrt)\.dll$' || true)
  if [ -z "$foreign" ]; then pass "$name needs only Windows' own DLLs"; else fail "$name needs $foreign"; fi
done
[ "$programs" -eq 6 ] || fail "the first build staged $programs programs and DLLs, not 6"
if [ -f "${stage_a}sdk/gaibu.lib" ] && cmp -s "${stage_a}sdk/gaibu.lib" "${stage_b}sdk/gaibu.lib"; then
  pass "sdk/gaibu.lib is byte-identical"
else
  fail "sdk/gaibu.lib differs or is missing"
fi

finish
