#!/usr/bin/env bash
# The Win32 window under Wine while another program holds its scratch
# folder's lock and does not let go: Write and closing wait for it without
# stopping the window's messages (its report, written from a timer of the
# window's thread, keeps coming), then Write shows "UNKNOWN ERROR!" and the
# close goes ahead, leaving the scratch files alone.
#
# Usage: with_wine_display.sh SOURCE_DIR WINE_PREFIX \
#          held_lock_under_wine.sh SOURCE_DIR FORM1_PROBE_EXE WINE_PREFIX WORK_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wine_window.sh"

before_cleanup() { rm -f "${marker:-}"; }  # the holder lets go and ends

marker=$work/held
# The window's report is written again (it is deleted first): its thread
# still handles its messages.
answers() { rm -f "$report"; wait_for 20 test -s "$report"; }

# The program's folder is its scratch folder: the other program locks it.
"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --hold-scratch-lock "$(windows_path "$work/app")" \
  "$(windows_path "$marker")" >"$work/holder.log" 2>&1 &
pids+=($!)
wait_for 300 test -f "$marker" || { cat "$work/holder.log"; fail "the other program did not take the lock"; }

"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report "$(windows_path "$report")" >"$work/window.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
find_window() { window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1); [[ -n $window ]]; }
wait_for 300 find_window || { cat "$work/window.log"; fail "the window did not appear"; }
wait_for 100 test -s "$report" || fail "the window wrote no report"
xdotool mousemove --window "$window" 76 318 click 1
answers || fail "the window stopped handling its messages while Write waited for the lock"
[[ $(field messagebox) == none ]] || fail "Write did not wait for the lock: $(field messagebox)"
failed() { [[ $(field messagebox) == *"|$(utf8_hex 'UNKNOWN ERROR!')" ]]; }
wait_for 150 failed || fail "no UNKNOWN ERROR! once the lock was held too long: $(field messagebox)"
[[ ! -e $work/app/~tmp1.tmp ]] || fail "Write split the cards without the lock"
echo "ok: Write waited for the held lock with the window answering, then showed UNKNOWN ERROR!"

box=$(xdotool search --onlyvisible --name '^Quizdeck$' 2>/dev/null | head -n 1)
[[ -n $box ]] || fail "no message box window to dismiss"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key --window "$box" Return
box_gone() { [[ $(field messagebox) == none ]]; }
wait_for 50 box_gone || fail "Return did not dismiss the message"

xdotool mousemove --window "$window" 150 360 click 1
xdotool key alt+F4
answers || fail "the window stopped handling its messages while its close waited for the lock"
wait_for 150 gui_ended || fail "the window did not close once the lock was held too long"
status=0
wait "$gui_pid" || status=$?
[[ $status -eq 0 ]] || { cat "$work/window.log"; fail "the program ended with status $status"; }
[[ -e $work/app/~tmp.lock ]] || fail "the close took the other program's lock file"
echo "ok: the close waited for the held lock with the window answering, then closed"
