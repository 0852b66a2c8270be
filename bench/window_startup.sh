#!/usr/bin/env bash
# Times the window's start, from launch to a painted window, beside a bare Qt
# window with the same controls (bench/window_startup.cpp), on the display
# given or on a private X server. A measurement, not a test: run it by hand
# after a build.
#
#   bench/window_startup.sh [RUNS] [path/to/window_startup]
#
# Without a DISPLAY it needs Xvfb (Debian package xvfb, in the test packages).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
program=${2:-build/bin/window_startup}
[[ -x "$program" ]] || { echo "build it first: cmake --build --preset default --target window_startup" >&2; exit 2; }
unset QT_QPA_PLATFORM
if [[ -z "${DISPLAY:-}" ]]; then
  command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb) or a DISPLAY" >&2; exit 2; }
  work=$(mktemp -d)
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  # Xvfb writes its display number once it takes connections.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
  export XDG_RUNTIME_DIR=$work
fi
"$program" "$runs"
