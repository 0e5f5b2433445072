# What every script of the dialog under Wine starts with: the two builds from
# its arguments (or the project's own), the programs it drives, and a fresh
# folder build/$artifacts_name for its screenshots and files. Sourced after
# tests/report.sh, with root and artifacts_name set:
#   source "$root/tests/e2e/dialog_builds.sh" "$@"
windows_build=${1:-$root/build/windows}
native_build=${2:-$root/build/native}
exe="$windows_build/app/win32/parabola.exe"
reader="$windows_build/tests/read_window.exe"
cli="$native_build/parabola_cli"
artifacts="$root/build/$artifacts_name"
rm -rf "$artifacts"
mkdir -p "$artifacts"

# Gives up, naming it, unless every file given is there.
require_files() {
  local file
  for file in "$@"; do
    [ -f "$file" ] || give_up "missing $file"
  done
}
