#!/usr/bin/env bash
# Starts the installed window with a card file, as "Open With" does, on a
# private X server and a private D-Bus session with its own accessibility
# bus, and reads it as a screen reader does (read_window_aloud.py): each box
# must be named, and hold the file's cards, the name and the deck path a
# build would give.
#
# Usage: hear_installed_window.sh QUIZDECK_GUI CARD_FILE
# Runs as the ordinary user, with HOME and XDG_RUNTIME_DIR set to folders of theirs.
set -euo pipefail
gui=$1 cards=$2
reader=$(dirname "$0")/read_window_aloud.py

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

display_file=$HOME/x-display-number-a11y
rm -f "$display_file"
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$display_file" 2>"$HOME/xvfb-a11y.log" &
pids+=($!)
wait_for 100 test -s "$display_file" || { cat "$HOME/xvfb-a11y.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$display_file")
# The window starts once the server answers a client.
wait_for 100 xdotool getdisplaygeometry >/dev/null 2>&1 || { cat "$HOME/xvfb-a11y.log"; fail "Xvfb does not answer"; }

# The session bus, the accessibility bus it hands out, the window on it (Qt
# speaks AT-SPI once asked to), and the reader.
heard_file=$HOME/heard.txt
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
  launcher=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$1" "$2" > "$HOME/window-a11y.log" 2>&1 &
  window=$!
  status=0
  /usr/bin/python3 "$3" "$4" || status=$?
  kill $window $launcher 2>/dev/null || true
  exit $status
' bash "$gui" "$cards" "$reader" "$heard_file" >"$HOME/a11y-bus.log" 2>&1 \
  || { cat "$HOME/a11y-bus.log" "$HOME/window-a11y.log"; fail "no screen reader could read the window"; }
heard=$(cat "$heard_file")
echo "a screen reader hears:"
sed 's/^/  /' <<<"$heard"

deck=${cards%.*}.8xp
expected="Cards|text|chat\\ncat\\nchien\\ndog\\n
On Calc Name|text|QUIZLET
Path|text|$deck"
[[ $heard == "$expected" ]] || fail "expected to hear:
$expected"
echo "ok: every box is named, and the window opened the card file"
