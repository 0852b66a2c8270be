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
# prefix of its own in build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
program=${2:-build-windows/bin/quizdeck-gui.exe}
[[ -f $program ]] || { echo "build it first: cmake --build --preset windows --target quizdeck-gui" >&2; exit 2; }
prefix=$PWD/build-windows/wine-prefix-bench
if [[ -z ${QUIZDECK_WINE_DISPLAY:-} ]]; then
  exec tests/ui/win32/with_wine_display.sh "$PWD" "$prefix" "$0" "$runs" "$program"
fi

wineserver=/usr/lib/wine/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app"
cp "$program" "$work/app/"
exe=$work/app/$(basename "$program")
# Wine's server stays up between the starts.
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
