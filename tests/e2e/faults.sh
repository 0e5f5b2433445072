#!/usr/bin/env bash
# Saves that fail, end to end: the exchange file and the settings file cannot
# be written, natively (the headless front end) and on Windows (the dialog,
# or its console twin where no display can be had) under Wine. Whatever
# fails, the tool ends with code 0, reports nothing, and leaves no partly
# written file: the reply is deleted where it may be (or stays as it was),
# the earlier settings stay whole. The tools around the exchange file keep an
# earlier output whole the same way, follow a link as output, never delete a
# device and never write over an input. Needs root, for the small in-memory
# disks and to run the tool as an unprivileged user.
#
#   tests/e2e/faults.sh [build/windows] [build/native]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report_name=faults
source "$root/tests/report.sh"
artifacts_name=e2e-faults
source "$root/tests/e2e/dialog_builds.sh" "$@"
console_exe="$windows_build/parabola_cli.exe"
holder="$windows_build/tests/hold_file.exe"
native_tools="$native_build/tools"
windows_tools="$windows_build/tools"
require_files "$exe" "$cli" "$console_exe" "$holder" "$native_tools/exchange_reemit" "$native_tools/exchange_svg" \
  "$windows_tools/exchange_reemit.exe" "$windows_tools/exchange_svg.exe"
source "$root/tests/e2e/lib.sh"

# The unprivileged user must reach the folders below, and the front end,
# whose build folder may be closed to other users.
chmod 755 "$scratch"
cp "$cli" "$scratch/parabola_cli" && chmod 755 "$scratch/parabola_cli"
cli_for_anyone="$scratch/parabola_cli"
mounted=""
tool_disk=""
unprivileged_home=""
as_nobody() { runuser -u nobody -- env HOME="$unprivileged_home" WINEPREFIX="$unprivileged_home/prefix" "$@"; }
# Run before the scratch folder is removed: the small disks are unmounted and
# the unprivileged user's Wine server is ended.
at_exit '[ -z "$mounted" ] || umount "$mounted" 2>/dev/null'
at_exit '[ -z "$tool_disk" ] || umount "$tool_disk" 2>/dev/null'
at_exit '[ -z "$unprivileged_home" ] || { as_nobody "$WINESERVER" -k 2>/dev/null; as_nobody timeout 60 "$WINESERVER" -w; }'
# Kept running, so that no Wine server is started under a file size limit.
"$WINESERVER" -p >/dev/null 2>&1

points=$'hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\n'
# Settings of an earlier run: 10000 divisions, so that the reply is long.
earlier_settings=$'\xEF\xBB\xBF60\r\n70\r\n10000\r\n1\r\n100\r\n'

# Whether the last run of a program under test ended as it should (set by
# expect_exit0 and expect_exit): the checks of what it left behind pass only
# then, so that a program that never ran leaves no check passed.
ran=0
after_run() {  # what
  [ "$ran" -eq 1 ] && return 0
  fail "$1 (the program did not run as it should)"
  return 1
}

# What lies at a path: "none", "folder" or the checksum of the file.
state() {
  if [ -d "$1" ]; then echo folder; elif [ -e "$1" ]; then md5sum <"$1" | cut -d' ' -f1; else echo none; fi
}
expect_state() {  # path, expected state, what
  local got
  after_run "$3" || return
  got=$(state "$1")
  if [ "$got" = "$2" ]; then pass "$3"; else fail "$3 (found: $got)"; fi
}
expect_exit0() {  # code, what
  expect_exit "$1" 0 "$2"
}
expect_exit() {  # code, expected code, what
  if [ "$1" -eq "$2" ]; then ran=1; pass "$3 exits with code $2"; else ran=0; fail "$3 exit code $1, not $2"; fi
}
# Every name in the folder, hidden ones too: a temporary file left behind shows.
expect_names() {  # folder, expected names (sorted, space-separated), what
  local got
  after_run "$3" || return
  got=$(ls -A "$1" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" = "$2" ]; then pass "$3"; else fail "$3 (found: $got)"; fi
}
# A settings file written whole holds twenty lines (the sixth the meaning of
# point 1, the seventh and eighth the way and the tolerance, then the road's
# eight and the offsets' four), each ended by CR LF.
expect_whole_settings() {  # path, what
  after_run "$2" || return
  if [ -f "$1" ] && [ "$(tr -cd '\n' <"$1" | wc -c)" -eq 20 ] && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ]; then
    pass "$2"
  else
    fail "$2 (found: $(state "$1"))"
  fi
}

# Runs the dialog in the folder and presses OK; returns its exit code.
dialog_ok() {  # folder
  start_dialog "$1" || { echo "  the dialog did not appear in $1"; return 99; }
  keys Return
  wait_dialog
}
# Runs the native front end as the dialog's OK would; returns its exit code.
# What it prints is kept, to check that it reports nothing.
native_ok() {  # folder
  bounded 120 "the native front end in $1" "$cli" "$1" 10000 1 100 >"$artifacts/native.out" 2>&1
}
expect_silent() {  # what
  if [ -s "$artifacts/native.out" ]; then fail "$1 reports: $(head -c 200 "$artifacts/native.out")"; else pass "$1 reports nothing"; fi
}
# A folder with the dialog's executable, the host's points and the settings
# of an earlier run.
lay_earlier() {  # folder
  lay_folder "$1" "$points"
  printf '%s' "$earlier_settings" >"$1/parabola.dat"
}

echo "== failing saves, natively and under Wine"

# 1. The paths of both files are folders: both saves fail, the folders stay,
# and nothing else is created.
for build in native windows; do
  dir="$scratch/folders-$build"
  lay_folder "$dir" ""
  mkdir "$dir/JWC_TEMP.TXT" "$dir/parabola.dat"
  if [ "$build" = native ]; then native_ok "$dir"; else dialog_ok "$dir"; fi
  expect_exit0 $? "$build: paths that are folders"
  [ "$build" = native ] && expect_silent "native: paths that are folders"
  expect_state "$dir/JWC_TEMP.TXT" folder "$build: the exchange path stays a folder"
  expect_state "$dir/parabola.dat" folder "$build: the settings path stays a folder"
  expect_names "$dir" "JWC_TEMP.TXT parabola.dat parabola.exe" "$build: no other file is created"
done

# 2. A small disk that fills up while the long reply is written: the partly
# written reply is deleted; the freed space then takes the settings whole.
dir="$scratch/full"
mkdir -p "$dir"
size_kb=$(( $(stat -c %s "$exe") / 1024 + 160 ))
if mount -t tmpfs -o "size=${size_kb}k" tmpfs "$dir"; then
  mounted="$dir"
  for build in native windows; do
    rm -rf "${dir:?}"/*
    cp "$exe" "$dir/parabola.exe"
    printf '%s' "$points" >"$dir/JWC_TEMP.TXT"
    printf '%s' "$earlier_settings" >"$dir/parabola.dat"
    if [ "$build" = native ]; then native_ok "$dir"; else dialog_ok "$dir"; fi
    expect_exit0 $? "$build: a disk that fills up"
    [ "$build" = native ] && expect_silent "native: a disk that fills up"
    expect_state "$dir/JWC_TEMP.TXT" none "$build: the partly written reply is deleted"
    expect_whole_settings "$dir/parabola.dat" "$build: the settings are then written whole"
    expect_names "$dir" "parabola.dat parabola.exe" "$build: no temporary file is left on the full disk"
  done
  umount "$dir" && mounted=""
else
  fail "no small disk could be mounted (the test needs root)"
fi

# 3. No byte can be written at all (a file size limit of 0): both saves fail;
# the earlier exchange file is deleted, so that the host does not read its own
# request back, and the earlier settings stay whole for the next start.
for build in native windows; do
  dir="$scratch/no-space-$build"
  lay_earlier "$dir"
  settings_before=$(state "$dir/parabola.dat")
  if [ "$build" = native ]; then
    (trap '' XFSZ; ulimit -f 0; native_ok "$dir")
  else
    dialog_file_limit=0 dialog_ok "$dir"
  fi
  expect_exit0 $? "$build: no space at all"
  [ "$build" = native ] && expect_silent "native: no space at all"
  expect_state "$dir/JWC_TEMP.TXT" none "$build: the earlier exchange file is deleted"
  expect_state "$dir/parabola.dat" "$settings_before" "$build: the earlier settings file stays whole"
  expect_names "$dir" "parabola.dat parabola.exe" "$build: no temporary file is left without space"
done

# 4. An unprivileged user in a folder that is not theirs: nothing can be
# written or deleted, so both earlier files stay as they were.
unprivileged_home="$scratch/home"
mkdir -p "$unprivileged_home"
chown nobody "$unprivileged_home"
as_nobody timeout 300 "$WINE" wineboot --init >/dev/null 2>&1
[ $? -ne 124 ] || echo "  the unprivileged user's Wine prefix was not made within 300 s"
for build in native windows; do
  dir="$scratch/not-theirs-$build"
  lay_earlier "$dir"
  cp "$console_exe" "$dir/parabola_cli.exe"
  chmod 755 "$dir"
  chmod 644 "$dir"/JWC_TEMP.TXT "$dir"/parabola.dat
  exchange_before=$(state "$dir/JWC_TEMP.TXT")
  settings_before=$(state "$dir/parabola.dat")
  if [ "$build" = native ]; then
    as_nobody timeout 120 "$cli_for_anyone" "$dir" 10000 1 100 >"$artifacts/native.out" 2>&1
  else
    as_nobody timeout 120 "$WINE" "$dir/parabola_cli.exe" "Z:${dir//\//\\}" 10000 1 100 >/dev/null 2>&1
  fi
  expect_exit0 $? "$build: a folder the user may not write"
  [ "$build" = native ] && expect_silent "native: a folder the user may not write"
  expect_state "$dir/JWC_TEMP.TXT" "$exchange_before" "$build: the exchange file stays as it was"
  expect_state "$dir/parabola.dat" "$settings_before" "$build: the settings file stays as it was"
done

# 5. Files the user may not write in the user's own folder: neither is
# written. The settings file stays whole; the native build deletes the
# exchange file, Windows refuses to delete a read-only file, and so it stays
# whole there.
for build in native windows; do
  dir="$scratch/read-only-$build"
  lay_earlier "$dir"
  cp "$console_exe" "$dir/parabola_cli.exe"
  chown -R nobody "$dir"
  chmod 444 "$dir"/JWC_TEMP.TXT "$dir"/parabola.dat
  exchange_before=$(state "$dir/JWC_TEMP.TXT")
  settings_before=$(state "$dir/parabola.dat")
  if [ "$build" = native ]; then
    as_nobody timeout 120 "$cli_for_anyone" "$dir" 10000 1 100 >"$artifacts/native.out" 2>&1
    expect_exit0 $? "$build: read-only files"
    expect_silent "native: read-only files"
    expect_state "$dir/JWC_TEMP.TXT" none "$build: the read-only exchange file is deleted"
    expect_state "$dir/parabola.dat" "$settings_before" "$build: the read-only settings file stays whole"
  else
    as_nobody timeout 120 "$WINE" "$dir/parabola_cli.exe" "Z:${dir//\//\\}" 10000 1 100 >/dev/null 2>&1
    expect_exit0 $? "$build: read-only files"
    expect_state "$dir/JWC_TEMP.TXT" "$exchange_before" "$build: the read-only exchange file stays whole"
    expect_state "$dir/parabola.dat" "$settings_before" "$build: the read-only settings file stays whole"
  fi
done

# 6. Windows only: another program holds both files open without sharing.
# They can be neither written nor deleted and stay as they were.
dir="$scratch/held"
lay_earlier "$dir"
exchange_before=$(state "$dir/JWC_TEMP.TXT")
settings_before=$(state "$dir/parabola.dat")
holders=()
for file in JWC_TEMP.TXT parabola.dat; do
  "$WINE" "$holder" "Z:${dir//\//\\}\\$file" 60 >"$artifacts/hold-$file.log" 2>&1 &
  holders+=($!)
done
for _ in $(seq 300); do
  [ "$(cat "$artifacts"/hold-*.log 2>/dev/null | grep -c held)" -eq 2 ] && break
  sleep 0.1
done
if [ "$(cat "$artifacts"/hold-*.log | grep -c held)" -eq 2 ]; then
  dialog_ok "$dir"
  expect_exit0 $? "windows: files held open by another program"
  expect_state "$dir/JWC_TEMP.TXT" "$exchange_before" "windows: the held exchange file stays as it was"
  expect_state "$dir/parabola.dat" "$settings_before" "windows: the held settings file stays as it was"
  expect_names "$dir" "JWC_TEMP.TXT parabola.dat parabola.exe" "windows: no temporary file is left beside held files"
else
  fail "the files could not be held open: $(cat "$artifacts"/hold-*.log)"
fi
for pid in "${holders[@]}"; do end_process "$pid" "the program holding a file"; done
wait "${holders[@]}" 2>/dev/null

echo "== the tools' outputs, natively and under Wine"

# Runs a tool of the build; arguments that are paths (they start with /) go
# to the Windows build as paths on drive Z:. Returns the tool's exit code.
run_tool() {  # build, tool, arguments...
  local build=$1 tool=$2 arg args=()
  shift 2
  if [ "$build" = native ]; then
    timeout 300 "$native_tools/$tool" "$@" >"$artifacts/tool.out" 2>&1
  else
    for arg in "$@"; do
      [[ $arg == /* ]] && arg="Z:${arg//\//\\}"
      args+=("$arg")
    done
    timeout 300 "$WINE" "$windows_tools/$tool.exe" "${args[@]}" >"$artifacts/tool.out" 2>&1
  fi
}
# An exchange file whose commands and picture are far larger than the small disk.
tool_input="$scratch/tools-input.txt"
awk 'BEGIN { printf "hp1 0 0\r\nhp2 10 0\r\n"; for (i = 0; i < 20000; i++) printf "%d 0 %d 5\r\n", i, i + 1 }' >"$tool_input"
earlier_output=$'earlier output\r\n'
earlier_state=$(printf '%s' "$earlier_output" | md5sum | cut -d' ' -f1)
tools="exchange_reemit exchange_svg"
# What each tool writes on success, to compare with.
for build in native windows; do
  for tool in $tools; do
    run_tool "$build" "$tool" "$tool_input" "$scratch/expected-$build-$tool"
    expect_exit0 $? "$build: $tool to a plain file"
  done
done

# 7. A small disk that fills up while the output is written: the earlier
# output stays whole, and no partial or temporary file is left.
dir="$scratch/tool-disk"
mkdir -p "$dir"
if mount -t tmpfs -o size=64k tmpfs "$dir"; then
  tool_disk="$dir"
  for build in native windows; do
    for tool in $tools; do
      find "$dir" -mindepth 1 -delete
      printf '%s' "$earlier_output" >"$dir/out.txt"
      run_tool "$build" "$tool" "$tool_input" "$dir/out.txt"
      expect_exit $? 1 "$build: $tool on a disk that fills up"
      expect_state "$dir/out.txt" "$earlier_state" "$build: $tool keeps the earlier output whole"
      expect_names "$dir" "out.txt" "$build: $tool leaves no partial or temporary file"
    done
  done
  umount "$dir" && tool_disk=""
else
  fail "no small disk could be mounted for the tools (the test needs root)"
fi

# 8. A symbolic link as output: the file it leads to is replaced, the link stays.
for build in native windows; do
  for tool in $tools; do
    dir="$scratch/link-$build-$tool"
    rm -rf "$dir"
    mkdir -p "$dir"
    printf '%s' "$earlier_output" >"$dir/target.txt"
    ln -s target.txt "$dir/link.txt"
    run_tool "$build" "$tool" "$tool_input" "$dir/link.txt"
    expect_exit0 $? "$build: $tool to a symbolic link"
    if ! after_run "$build: $tool keeps the link"; then
      :
    elif [ -L "$dir/link.txt" ] && [ "$(readlink "$dir/link.txt")" = target.txt ]; then
      pass "$build: $tool keeps the link"
    else
      fail "$build: $tool replaced the link itself"
    fi
    same_file "$dir/target.txt" "$scratch/expected-$build-$tool" "$build: $tool writes the link's target"
    expect_names "$dir" "link.txt target.txt" "$build: $tool leaves nothing beside the link"
  done
done

# 9. A device as output (/dev/full): written in place, which fails, and never
# deleted.
for build in native windows; do
  for tool in $tools; do
    run_tool "$build" "$tool" "$tool_input" /dev/full
    expect_exit $? 1 "$build: $tool to /dev/full"
    # It ran, and its one line names the device it could not write.
    grep -q 'full' "$artifacts/tool.out" || ran=0
    if [ ! -c /dev/full ]; then
      fail "$build: $tool deleted /dev/full"
      mknod -m 666 /dev/full c 1 7
    elif after_run "$build: $tool leaves /dev/full in place"; then
      pass "$build: $tool leaves /dev/full in place"
    fi
  done
done

# 10. exchange_svg never writes its picture over the --points FILE, however
# OUTPUT spells it.
for build in native windows; do
  dir="$scratch/points-$build"
  rm -rf "$dir"
  mkdir -p "$dir/sub"
  printf '%s' "$points" >"$dir/host.txt"
  host_before=$(state "$dir/host.txt")
  run_tool "$build" exchange_svg --points "$dir/host.txt" "$tool_input" "$dir/host.txt"
  expect_exit $? 2 "$build: exchange_svg with the --points FILE as OUTPUT"
  run_tool "$build" exchange_svg --points "$dir/host.txt" "$tool_input" "$dir/sub/../host.txt"
  expect_exit $? 2 "$build: exchange_svg with the --points FILE as OUTPUT spelt otherwise"
  expect_state "$dir/host.txt" "$host_before" "$build: the --points FILE stays as it was"
  expect_names "$dir" "host.txt sub" "$build: no picture is written"
done

finish
