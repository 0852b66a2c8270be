#!/usr/bin/env bash
# The Win32 window under Wine, used as a person would with real X events on
# a private X server: the window's title, size and controls as it opens, the
# Tab order, Write with the defaults (the deck lands on the prefix's Desktop),
# the accent aid, the message for a line that is too long, and closing the
# window, which removes the scratch files. Prints the window's start-up time.
#
# Then the same window on a screen at 144 DPI: everything scaled by 1.5, every
# caption still whole.
#
# Usage: with_wine_display.sh SOURCE_DIR WINE_PREFIX \
#          form1_under_wine.sh SOURCE_DIR FORM1_PROBE_EXE WINE_PREFIX WORK_FOLDER
# FORM1_PROBE_EXE is the window built with its --report query (form1_probe.cpp).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wine_window.sh"

# Wine's server, which the second start below waits out.
wineserver=/usr/lib/wine/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

# Wine links the prefix's Desktop to the home folder's (a private one, see
# with_wine_display.sh): make it a folder of its own, which is no link.
desktop=$prefix/drive_c/users/$(id -un)/Desktop
[[ -L $desktop ]] && rm "$desktop"
mkdir -p "$desktop"
deck=$desktop/Quizdeck.8xp
rm -f "$deck"

# Screens at 96 DPI unless a step says otherwise.
set_dpi() {
  "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    fail "could not set the prefix's DPI to $1"
}
set_dpi 96

started=$(date +%s%N)
"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report 'Z:'"${report//\//\\}" >"$work/window.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
find_window() { window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1); [[ -n $window ]]; }
wait_for 600 find_window || { cat "$work/window.log"; fail "the window Form1 did not appear"; }
wait_for 600 test -s "$report" || fail "the window wrote no report"
up=$(( ($(date +%s%N) - started) / 1000000 ))
echo "start-up under Wine: $up ms (program started to window shown, Wine server running)"

# As it opens: title, client area, the eight controls in the table's places
# (pixels at 96 DPI), each caption whole in its control's font.
[[ $(field title) == Form1 ]] || fail "title is '$(field title)'"
[[ $(field dpi) == 96 ]] || fail "the X server is not at 96 DPI"
[[ $(field client) == "312 413" ]] || fail "client area is $(field client), not 312 413"
read -r _ geometry <<<"$(xdotool getwindowgeometry "$window" | grep Geometry)"
[[ $geometry == 312x413 ]] || fail "the X window is $geometry, not 312x413"
echo "font: $(field font)"
expect_control() {  # NAME CLASS LEFT TOP WIDTH HEIGHT TAB TEXT
  local name=$1 want="$2 $3 $4 $5 $6 $7"
  local got; got=$(control "$name")
  [[ $got == "$want"* ]] || fail "$name is '$got', wanted '$want ...'"
  [[ $(cut -d' ' -f7 <<<"$got") != clipped ]] || fail "$name's caption does not fit: $got"
  [[ $got == *" $8" ]] || fail "$name shows '$got', wanted text '$8'"
}
expect_control Command2 Button 0 392 305 17 tab "About/Copyright"
expect_control Text2 Edit 232 312 73 19 tab "QDECK"
expect_control Text1 Edit 32 288 273 19 tab 'C:\users\'"$(id -un)"'\Desktop\Quizdeck.8xp'
expect_control Command1 Button 0 308 153 21 tab "Write Quizdeck"
expect_control Label3 Static 0 336 305 49 - \
  'Type the base letter followed by a paragraph mark (`) to do an accent. To do a paragraph mark (Why though?) do \` EXAMPLE: a ``=á, EXAMPLE: a `=à, EXAMPLE: C `=Ç'
expect_control Label2 Static 160 312 113 17 - "On Calc Name"
expect_control Label1 Static 0 288 33 17 - "Path"
[[ $(control Text3) == "Edit 0 0 305 281 tab - "* ]] || fail "Text3 is '$(control Text3)'"
[[ $(field editor) == $(utf8_hex $'Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n') ]] ||
  fail "the card editor does not start with the four default lines"
# Stacked, top first, as Tab visits them, the labels under everything (the
# name box is drawn over Label2's box, the path box over Label1's).
[[ $(field stacking) == "Command1 Text1 Text2 Text3 Command2 "* ]] || fail "controls stacked as $(field stacking)"
[[ $(field focus) == Command1 ]] || fail "focus starts on $(field focus), not the Write button"
echo "ok: title, client area, the eight controls, captions that fit, the Write button has the focus"

# A mouse click gives the window the keyboard; on the instructions label it
# moves no focus. Tab then walks the tab order and comes back around.
xdotool mousemove --window "$window" 150 360 click 1
active_is() { [[ $(field active) == "$1" ]]; }
wait_for 600 active_is Form1 || fail "a click on the window did not make it the active window"
focus_is() { [[ $(field focus) == "$1" ]]; }
for next in Text1 Text2 Text3 Command2 Command1; do
  xdotool key Tab
  wait_for 600 focus_is "$next" || fail "Tab went to $(field focus), not $next"
done
for previous in Command2 Text3; do
  xdotool key shift+Tab
  wait_for 600 focus_is "$previous" || fail "Shift+Tab went to $(field focus), not $previous"
done
echo "ok: Tab and Shift+Tab follow Write, path, name, cards, About"

# Write with the defaults: the 128-byte default deck on the prefix's Desktop,
# the editor one final line break shorter, the scratch files beside the program.
expected=$(sed -n '/BEGIN default deck/,/END default deck/p' "$source_dir/tests/support/decks.h" |
           grep -o '"[0-9A-F ]*"' | tr -d '" \n' | tr 'A-F' 'a-f')
[[ ${#expected} -eq 256 ]] || fail "could not read the default deck's fixture"
xdotool mousemove --window "$window" 76 318 click 1
wait_for 600 test -f "$deck" || fail "clicking Write wrote no deck at $deck"
[[ $(od -An -tx1 -v "$deck" | tr -d ' \n') == "$expected" ]] ||
  fail "the deck differs from the default deck: $(od -An -tx1 -v "$deck" | tr -d '\n')"
[[ $(field messagebox) == none ]] || fail "Write showed a message: $(field messagebox)"
editor_is() { [[ $(field editor) == $(utf8_hex "$1") ]]; }
wait_for 600 editor_is $'Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2' ||
  fail "Write did not drop the editor's last line break"
for name in '~tmp1.tmp' '~tmp2.tmp'; do
  [[ -f $work/app/$name ]] || fail "no scratch file $name beside the program after Write"
done
echo "ok: Write with the defaults wrote the 128-byte default deck to the Desktop"

# Typing a, grave accent, grave accent into an emptied editor gives á. A
# plain EDIT has no Ctrl+A: Ctrl+Home, then Ctrl+Shift+End selects all.
xdotool mousemove --window "$window" 150 140 click 1
xdotool key ctrl+Home ctrl+shift+End
xdotool type --delay 50 'a``'
wait_for 600 editor_is 'á' || fail "typing a\`\` gave the text $(field editor) (hex of UTF-8), not á"
[[ $(field selection) == "1 1" ]] || fail "the caret is at $(field selection), not just after á"
echo "ok: a, grave accent, grave accent gives á"

# A line of 15 characters stops the Write with the message that names it;
# nothing is written. Return dismisses the box.
rm -f "$deck"
xdotool key ctrl+Home ctrl+shift+End
xdotool type --delay 20 'ABCDEFGHIJKLMNO'
xdotool key Return
xdotool type --delay 20 'answer'
wait_for 600 editor_is $'ABCDEFGHIJKLMNO\r\nanswer' || fail "the editor holds $(field editor) (hex of UTF-8), not the two lines typed"
xdotool mousemove --window "$window" 76 318 click 1
box_up() { [[ $(field messagebox) != none ]]; }
wait_for 600 box_up || fail "a 15-character line showed no message"
IFS='|' read -r title icon text <<<"$(field messagebox)"
[[ $title == Quizdeck ]] || fail "the message box's title is '$title'"
[[ $icon == 0 ]] || fail "the too-long message shows an icon"
[[ $text == $(utf8_hex 'ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD ABCDEFGHIJKLMNO') ]] ||
  fail "the message is not the too-long message: $text (hex of UTF-8)"
[[ ! -e $deck ]] || fail "a deck was written from a line too long"
xdotool key Return
box_gone() { [[ $(field messagebox) == none ]]; }
wait_for 600 box_gone || fail "Return did not dismiss the message box"
echo "ok: a 15-character line shows the too-long message and writes nothing"

# A character the calculator has no form for stops the Write with a warning
# that names it and its line.
# Ctrl+A selects all the cards here.
xdotool mousemove --window "$window" 150 140 click 1
# xdotool types a sign beyond ASCII by binding a spare key to it, pressing
# it and unbinding it at once; a Wine slowed down by a loaded machine may read
# the press only after the unbinding, and then nothing, or the spare key's own
# sign, is typed. The plain keys typed after it always arrive in order: once
# the editor ends with "answer", Wine has read every key before it, so the
# two lines are checked whole then, and typed again if the sign went astray.
typed_zhe=
line_ended() { [[ $(field editor) == *616e73776572 ]]; }
editor_empty() { [[ -z $(field editor) ]]; }
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  xdotool key ctrl+a BackSpace
  wait_for 600 editor_empty || fail "the editor holds $(field editor) (hex of UTF-8) after Ctrl+A and Backspace"
  xdotool type --delay 20 'Ж'
  xdotool key Return
  xdotool type --delay 20 'answer'
  wait_for 600 line_ended || fail "the editor holds $(field editor) (hex of UTF-8): the plain keys did not arrive"
  if editor_is $'Ж\r\nanswer'; then typed_zhe=yes; break; fi
  echo "xdotool's Ж did not reach the window whole (try $attempt, the editor held $(field editor)): typing again"
done
[[ -n $typed_zhe ]] || fail "Ж never reached the editor in ten tries"
xdotool mousemove --window "$window" 76 318 click 1
wait_for 600 box_up || fail "a card with Ж showed no message"
IFS='|' read -r title icon text <<<"$(field messagebox)"
[[ $title == Quizdeck && $icon == 1 ]] || fail "the warning has title '$title' and icon $icon"
[[ $text == $(utf8_hex 'The character "Ж" (U+0416) on card line 1 has no form on the calculator. Nothing was written; change or remove that character and write again.') ]] ||
  fail "the warning is not the one for Ж on line 1: $text (hex of UTF-8)"
[[ ! -e $deck ]] || fail "a deck was written from a card with Ж"
xdotool key Return
wait_for 600 box_gone || fail "Return did not dismiss the warning"
echo "ok: a character with no calculator form shows the warning that names it"

# The About button shows the About box: its title, the information icon,
# two paragraphs.
xdotool mousemove --window "$window" 152 400 click 1
wait_for 600 box_up || fail "the About button showed nothing"
IFS='|' read -r title icon text <<<"$(field messagebox)"
[[ $title == "About Quizdeck Creater Utility" && $icon == 1 ]] ||
  fail "the About box has title '$title' and icon $icon"
[[ $text == $(utf8_hex 'This utility makes quizdecks')* && $text == *0a0a* ]] ||
  fail "the About box says $text (hex of UTF-8)"
xdotool key Return
wait_for 600 box_gone || fail "Return did not dismiss the About box"
# The click left the focus on the About button: Return clicks it again.
wait_for 600 focus_is Command2 || fail "the About button does not have the focus after the box closed"
xdotool key Return
wait_for 600 box_up || fail "Return on the focused About button showed nothing"
xdotool key Return
wait_for 600 box_gone || fail "Return did not dismiss the About box"
echo "ok: the About box, from a click and from Return on the focused button"

# Return in the name box does nothing (the cards would only give a warning).
# The Tab after it is handled only once Return has been: when the focus has
# moved on to the cards, whatever Return did is in the report.
xdotool mousemove --window "$window" 268 322 click 1
wait_for 600 focus_is Text2 || fail "a click on the name box gave it no focus"
xdotool key Return Tab
wait_for 600 focus_is Text3 || fail "after Return in the name box, Tab took the focus to $(field focus), not the cards"
[[ $(field messagebox) == none ]] || fail "Return in the name box did something: $(field messagebox)"
[[ $(control Text2) == *" QDECK" ]] || fail "Return changed the name box: $(control Text2)"
echo "ok: Return in the name box does nothing"

# Closing (Alt+F4) ends the program and takes the scratch files with it.
xdotool mousemove --window "$window" 150 360 click 1
wait_for 600 active_is Form1 || fail "a click on the window did not make it the active window"
xdotool key alt+F4
wait_for 600 gui_ended || fail "the window did not close on Alt+F4"
status=0
wait "$gui_pid" || status=$?
[[ $status -eq 0 ]] || { cat "$work/window.log"; fail "the program ended with status $status"; }
leftovers=$(ls -A "$work/app" | grep -vx 'quizdeck-gui.exe' || true)
[[ -z $leftovers ]] || fail "left beside the program after closing: $leftovers"
echo "ok: closing the window removed the scratch files and their lock"

# On a screen at 144 DPI the window and its controls grow by half (twips at
# 1440 an inch), and every caption still shows whole in its font.
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
set_dpi 144
rm -f "$report"
"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report 'Z:'"${report//\//\\}" >"$work/window-144.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
wait_for 600 find_window || { cat "$work/window-144.log"; fail "the window did not appear at 144 DPI"; }
wait_for 600 test -s "$report" || fail "the window wrote no report at 144 DPI"
[[ $(field dpi) == 144 ]] || fail "the window sees $(field dpi) DPI, not 144"
[[ $(field client) == "468 620" ]] || fail "client area at 144 DPI is $(field client), not 468 620"
echo "font at 144 DPI: $(field font)"
expect_control Command2 Button 0 588 458 26 tab "About/Copyright"
expect_control Text2 Edit 348 468 110 29 tab "QDECK"
expect_control Command1 Button 0 462 230 32 tab "Write Quizdeck"
expect_control Label3 Static 0 504 458 74 - \
  'Type the base letter followed by a paragraph mark (`) to do an accent. To do a paragraph mark (Why though?) do \` EXAMPLE: a ``=á, EXAMPLE: a `=à, EXAMPLE: C `=Ç'
expect_control Label2 Static 240 468 170 26 - "On Calc Name"
expect_control Label1 Static 0 432 50 26 - "Path"
[[ $(control Text3) == "Edit 0 0 458 422 tab - "* ]] || fail "Text3 at 144 DPI is '$(control Text3)'"
xdotool mousemove --window "$window" 200 540 click 1
wait_for 600 active_is Form1 || fail "a click on the window at 144 DPI did not make it the active window"
xdotool key alt+F4
wait_for 600 gui_ended || fail "the window at 144 DPI did not close on Alt+F4"
status=0
wait "$gui_pid" || status=$?
[[ $status -eq 0 ]] || { cat "$work/window-144.log"; fail "the window at 144 DPI ended with status $status"; }
set_dpi 96
echo "ok: at 144 DPI the window and its controls are half as big again, every caption whole"
