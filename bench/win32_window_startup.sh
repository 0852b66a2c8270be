#!/usr/bin/env bash
# Times quizdeck-gui.exe under Wine from launch to its window on screen, on
# a private X server, with Wine's server already running (as it is for a
# second program, or after the first start): RUNS starts, the fastest and
# the median. A measurement, not a test: run it by hand after
# `cmake --build --preset windows`.
#
#   bench/win32_window_startup.sh [RUNS] [path/to/quizdeck-gui.exe]
#
# Needs wine64, Xvfb and xdotool (scripts/packages/windows.txt). Uses a Wine
# prefix of its own in build-windows/, with its own home.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
program=${2:-build-windows/bin/quizdeck-gui.exe}
[[ -f $program ]] || { echo "build it first: cmake --build --preset windows --target quizdeck-gui" >&2; exit 2; }
prefix=$PWD/build-windows/wine-prefix-bench
wineserver=/usr/lib/wine/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
work=$(mktemp -d)
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  kill "${xvfb:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$prefix.home
mkdir -p "$HOME" "$work/app"
cp "$program" "$work/app/"
exe=$work/app/$(basename "$program")

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display") QUIZDECK_WINE_DISPLAY=:$(cat "$work/display")
scripts/wine-run "$prefix" cmd /c exit >/dev/null 2>&1
# Wine's server, started afresh for this display, stays up between the starts.
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
WINEPREFIX=$prefix "$wineserver" -p
scripts/wine-run "$prefix" cmd /c exit >/dev/null 2>&1

times=()
for ((run = 0; run < runs; run++)); do
  started=$(date +%s%N)
  scripts/wine-run "$prefix" "$exe" >/dev/null 2>&1 &
  pid=$!
  until window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1) && [[ -n $window ]]; do
    sleep 0.005
  done
  times+=($(( ($(date +%s%N) - started) / 1000000 )))
  xdotool mousemove --window "$window" 150 360 click 1 key alt+F4
  wait "$pid" || true
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "quizdeck-gui.exe under Wine, launch to window on screen, $runs runs:" \
     "fastest ${sorted[0]} ms, median ${sorted[$((runs / 2))]} ms"
