# What every test of the Win32 window under Wine starts with, sourced by
# tests/ui/win32/*_under_wine.sh after `set -euo pipefail`: its four
# arguments, the program copied into a folder of its own (also its scratch
# folder), the report it writes, and the helpers that read that report.
#
#   SOURCE_DIR FORM1_PROBE_EXE WINE_PREFIX WORK_FOLDER
# FORM1_PROBE_EXE is the window built with its --report query (form1_probe.cpp).
source_dir=$1 probe=$2 prefix=$3 work=$4
wine_run=$source_dir/scripts/wine-run

fail() { echo "FAILED: $*"; [[ -f ${report:-} ]] && sed 's/^/  report: /' "$report"; exit 1; }
# Every window started goes in pids, and is ended with the test; a test may
# define before_cleanup for its own.
pids=()
cleanup() {
  if declare -F before_cleanup >/dev/null; then before_cleanup; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Every step waits for what it then checks, never for a fixed time: on a
# loaded machine Wine can take seconds over what takes it milliseconds
# otherwise, and a wait lasts only as long as what it waits for.
source "$source_dir/tests/support/wait_for.sh"

rm -rf "$work"
mkdir -p "$work/app"
cp "$probe" "$work/app/quizdeck-gui.exe"
report=$work/report.txt

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
field() { sed -n "s/^$1 //p" "$report" | head -n 1; }
control() { sed -n "s/^control $1 //p" "$report" | head -n 1; }
utf8_hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
gui_ended() { ! kill -0 "$gui_pid" 2>/dev/null; }
