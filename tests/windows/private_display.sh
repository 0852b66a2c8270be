# Sourced by the tests that open the window from what a user unpacks or
# installs (zip_test.sh, msi_test.sh). They set `work`, `prefix`, `wineserver`,
# the array `pids` (ended on exit) and a `fail` function first.

# A private X server for the window, on a free display: DISPLAY and
# QUIZDECK_WINE_DISPLAY (which scripts/wine-run passes on) name it. The
# prefix's Wine processes, started without a display, are ended first.
start_private_display() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  local i
  for ((i = 0; i < 100; i++)); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(cat "$work/display") QUIZDECK_WINE_DISPLAY=:$(cat "$work/display")
}

# Waits for the window Form1 (up to a minute: a fresh prefix on a loaded
# machine is slow), then gives it the keyboard with a click (there is no
# window manager), closes it with Alt+F4 and waits until it is gone.
# LOG is the file the program's output went to, shown on a failure.
close_form1_when_shown() {
  local log=$1 window= i
  for ((i = 0; i < 600; i++)); do
    window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "the window Form1 did not appear: $(cat "$log")"
  shown_at=$(date +%s%N)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 5)) click 1
  xdotool key alt+F4
  for ((i = 0; i < 600; i++)); do xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "the window did not close on Alt+F4"
}
