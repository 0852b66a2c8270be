#!/usr/bin/env bash
# Runs a Windows program under Wine with a private X server for its windows,
# in the given prefix. Usage: with_x_server.sh SOURCE_DIR WINE_PREFIX PROGRAM.exe [ARG...]
set -euo pipefail
source_dir=$1 prefix=$2
shift 2
work=$(mktemp -d)
xvfb=
cleanup() {
  WINEPREFIX=$prefix "${wineserver:-wineserver}" -k 2>/dev/null || true
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
wineserver=/usr/lib/wine/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
# A prefix made without a display, or still running for another display,
# would give the program no screen.
export HOME=$prefix.home
mkdir -p "$HOME"
"$source_dir/scripts/wine-run" "$prefix" cmd /c exit >/dev/null 2>&1
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export QUIZDECK_WINE_DISPLAY=:$(cat "$work/display")
"$source_dir/scripts/wine-run" "$prefix" "$@"
