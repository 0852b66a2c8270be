#!/usr/bin/env bash
# Uses the installed window as a person would: starts it on a private X server,
# clicks Write with the default cards, name and path, and closes the window.
# Then the deck is on the desktop folder and the scratch folder is empty again.
# The same once more, ended by SIGTERM instead of the close button.
#
# Usage: drive_installed_window.sh QUIZDECK_GUI REQUEST_WINDOW_CLOSE SCRATCH_FOLDER
# Runs as the ordinary user, with HOME and XDG_RUNTIME_DIR set to folders of theirs.
set -euo pipefail
gui=$1 close_helper=$2 scratch=$3
deck=$HOME/Desktop/Quizdeck.8xp

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

# The X server picks a free display and writes its number to fd 3.
display_file=$HOME/x-display-number
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$display_file" 2>"$HOME/xvfb.log" &
pids+=($!)
wait_for 100 test -s "$display_file" || { cat "$HOME/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$display_file")
# The window starts once the server answers a client.
wait_for 100 xdotool getdisplaygeometry >/dev/null 2>&1 || { cat "$HOME/xvfb.log"; fail "Xvfb does not answer"; }

QT_QPA_PLATFORM=xcb "$gui" > "$HOME/window.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)

find_window() { window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1); [[ -n "$window" ]]; }
wait_for 200 find_window || { cat "$HOME/window.log"; fail "the window Form1 did not appear"; }
echo "window Form1 is up: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

# The Write button (Command1) lies at x 0..153, y 308..329 of the client area;
# with no window manager the window is its own client area.
deck_written() { [[ -f "$deck" ]]; }
written=false
for attempt in 1 2 3; do  # a click that lands before the window is ready is lost
  xdotool mousemove --window "$window" 76 318 click 1
  if wait_for 60 deck_written; then written=true; break; fi
done
if ! $written; then
  echo "windows on screen:"
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do echo "  $(xdotool getwindowname "$id")"; done
  cat "$HOME/window.log"
  fail "clicking Write wrote no deck at $deck"
fi
echo "ok: Write put the deck on the desktop"

# The scratch files went to the user's private folder, not beside the program.
[[ -d "$scratch" ]] || fail "no scratch folder at $scratch"
echo "scratch folder after Write: $(ls -A "$scratch" | tr '\n' ' ')"

"$close_helper" "$window" || fail "could not ask the window to close"
# Ended once it is gone or a zombie waiting for us to collect its status.
gui_ended() { local state; { read -r _ _ state _ < "/proc/$gui_pid/stat"; } 2>/dev/null || return 0; [[ $state == Z ]]; }
wait_for 150 gui_ended || fail "the window did not close"
status=0
wait "$gui_pid" || status=$?
[[ $status -eq 0 ]] || { cat "$HOME/window.log"; fail "the window ended with status $status"; }
echo "ok: the window closed"

leftovers=$(find "$scratch" -name '~tmp*.tmp')
[[ -z "$leftovers" ]] || fail "scratch files left after closing: $leftovers"
echo "ok: the scratch files are gone"

# Once more, ended by SIGTERM after a Write, as a logout ends it: it closes
# as if the user had closed it, and the cards it wrote to the scratch files
# go with it.
rm -f "$deck"
QT_QPA_PLATFORM=xcb "$gui" > "$HOME/window-term.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
wait_for 200 find_window || { cat "$HOME/window-term.log"; fail "the window Form1 did not appear again"; }
written=false
for attempt in 1 2 3; do
  xdotool mousemove --window "$window" 76 318 click 1
  if wait_for 60 deck_written; then written=true; break; fi
done
$written || fail "clicking Write the second time wrote no deck"
[[ -n $(find "$scratch" -name '~tmp*.tmp') ]] || fail "the second Write left no scratch files to clean up"
kill -TERM "$gui_pid"
wait_for 150 gui_ended || fail "the window did not end on SIGTERM"
status=0
wait "$gui_pid" || status=$?
[[ $status -eq 0 ]] || { cat "$HOME/window-term.log"; fail "the window ended on SIGTERM with status $status"; }
leftovers=$(find "$scratch" -name '~tmp*.tmp')
[[ -z "$leftovers" ]] || fail "scratch files left after SIGTERM: $leftovers"
echo "ok: SIGTERM closed the window and the scratch files are gone"
