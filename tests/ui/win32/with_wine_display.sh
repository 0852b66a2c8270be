#!/usr/bin/env bash
# Runs COMMAND with a private X server for Wine's windows and a Wine prefix
# ready for them: made once (with a home folder of its own, so that the
# prefix's Desktop and documents link to no real home), and no Wine process
# of an earlier run left in it, which would hold on to that run's display.
# COMMAND finds the display in DISPLAY and QUIZDECK_WINE_DISPLAY (which
# scripts/wine-run passes on) and the home in HOME. Afterwards every Wine
# process of the prefix and the X server are ended.
#
# Usage: with_wine_display.sh SOURCE_DIR WINE_PREFIX COMMAND [ARG...]
set -euo pipefail
source_dir=$1 prefix=$2
shift 2
wineserver=/usr/lib/wine/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
work=$(mktemp -d)
xvfb=
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$prefix.home
mkdir -p "$HOME"
"$source_dir/scripts/wine-run" "$prefix" cmd /c exit >/dev/null 2>&1 || { echo "no Wine prefix at $prefix"; exit 1; }
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true

# The X server picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display") QUIZDECK_WINE_DISPLAY=:$(cat "$work/display")
status=0
"$@" || status=$?
exit "$status"
