#!/usr/bin/env bash
# The Win32 window under Wine given files as Explorer gives them: started
# with a card file (what "Open With" and a drop on the program's icon do),
# and with a file dropped on the window (a WM_DROPFILES). Each time the card
# editor holds the file's cards, one line a side, the name box the name
# `quizdeck build` would give and the path box the deck beside the file.
# A workbook dropped on the window opens its first sheet; a package of
# several decks opens the deck picked from the list. Also what
# MSAA names each box and the list of decks, as a screen reader asks; Ctrl+O
# through the system's Open dialog; Write stopped far down a file selecting the line.
#
# Usage: with_wine_display.sh SOURCE_DIR WINE_PREFIX \
#          open_files_under_wine.sh SOURCE_DIR FORM1_PROBE_EXE WINE_PREFIX WORK_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wine_window.sh"

mkdir -p "$work/cards"
cp "$source_dir/tests/ui/fixtures/quizlet.txt" "$source_dir/tests/ui/fixtures/anki.txt" \
  "$source_dir/tests/import/sheet/fixtures/libreoffice-words.xlsx" "$work/cards/"
/usr/bin/python3 "$source_dir/tests/ui/make_window_packages.py" "$work/cards" || fail "could not write the test packages"

# Starts the window with ARG..., waits for its report to show CARDS in the
# editor, then checks the name and path boxes and closes it.
expect_opened() {  # WHAT CARDS NAME DECK ARG...
  local what=$1 cards=$2 name=$3 deck=$4
  shift 4
  rm -f "$report"
  "$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report "$(windows_path "$report")" "$@" \
    >"$work/window.log" 2>&1 &
  gui_pid=$!
  pids+=($gui_pid)
  editor_is() { [[ -s $report && $(field editor) == $(utf8_hex "$cards") ]]; }
  wait_for 300 editor_is || { cat "$work/window.log"; fail "$what: the editor does not hold the file's cards"; }
  [[ $(control Text2) == *" $name" ]] || fail "$what: the name box is '$(control Text2)', not $name"
  [[ $(control Text1) == *" $deck" ]] || fail "$what: the path box is '$(control Text1)', not $deck"
  [[ $(field messagebox) == none ]] || fail "$what: a message showed: $(field messagebox)"
  echo "ok: $what: the cards, the name $name and the deck beside the file"
}

close_window() {
  local window
  window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
  [[ -n $window ]] || fail "no window Form1 to close"
  xdotool mousemove --window "$window" 150 360 click 1
  xdotool key alt+F4
  wait_for 100 gui_ended || fail "the window did not close on Alt+F4"
  wait "$gui_pid" || fail "the program ended with status $?"
}

quizlet=$(windows_path "$work/cards/quizlet.txt")
expect_opened "started with a Quizlet export" $'chat\r\ncat\r\nchien\r\ndog\r\n' QUIZLET \
  "$(windows_path "$work/cards/quizlet.8xp")" "$quizlet"

# What a screen reader hears for each box.
for pair in "Text1 Path" "Text2 On Calc Name" "Text3 Cards"; do
  box=${pair%% *} name=${pair#* }
  [[ $(field "accname $box") == "$name" ]] ||
    fail "MSAA names $box '$(field "accname $box")', not '$name'"
done
echo "ok: MSAA names the boxes Path, On Calc Name and Cards"
close_window

expect_opened "an Anki export dropped on the window" $'chat\r\ncat\r\nchien le chien\r\ndog\r\n' ANKI \
  "$(windows_path "$work/cards/anki.8xp")" --drop "$(windows_path "$work/cards/anki.txt")"
close_window

# A workbook as LibreOffice saves it: its first sheet, one card a row.
expect_opened "a workbook dropped on the window" \
  $'Question\r\nAnswer\r\nchien\r\ndog\r\nle chat\r\nthe cat\r\npi\r\n3.14159\r\nhalf\r\n0.5\r\nbig\r\n1000000\r\nsum\r\n3\r\nyes\r\nTRUE\r\nsame\r\nsame\r\nsame\r\nsame\r\n' \
  LIBREOFF "$(windows_path "$work/cards/libreoffice-words.8xp")" --drop "$(windows_path "$work/cards/libreoffice-words.xlsx")"
close_window

# A package of two decks: the list shows them with their card counts, the
# first chosen; Down then Return opens the second, named after it.
rm -f "$report"
"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report "$(windows_path "$report")" \
  "$(windows_path "$work/cards/two-decks.apkg")" >"$work/window.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
question=$(utf8_hex 'two-decks.apkg holds several decks. Open which one?')
chooser_up() { [[ -s $report && $(field messagebox) == "Quizdeck|0|$question" ]]; }
wait_for 300 chooser_up || { cat "$work/window.log"; fail "no list of the package's decks showed"; }
[[ $(field decklist) == "Spanish::Nouns (1 card)|Spanish::Verbs (2 cards)" ]] ||
  fail "the list shows '$(field decklist)'"
[[ $(field decklistname) == Decks ]] || fail "MSAA names the list of decks '$(field decklistname)', not Decks"
# Over the window's middle; where the window is near the screen's edge, the
# list stops at that edge.
read -r dx dy left <<<"$(field decklistoffset)"
(( (${dx#-} <= 2 || left == 0) && ${dy#-} <= 2 )) ||
  fail "the list of decks sits $dx,$dy pixels off the window's middle (its left edge at $left)"
chooser=$(xdotool search --onlyvisible --name '^Quizdeck$' 2>/dev/null | head -n 1)
[[ -n $chooser ]] || fail "no window of the list to type into"
xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus "$chooser"
xdotool key --window "$chooser" Down Return
editor_is() { [[ $(field editor) == $(utf8_hex $'comer\r\nto eat\r\nhablar\r\nto speak\r\n') ]]; }
wait_for 100 editor_is || fail "the deck chosen is not in the editor"
[[ $(control Text2) == *" VERBS" ]] || fail "the name box is '$(control Text2)', not VERBS"
echo "ok: the package's decks listed with their card counts; the one picked opened"
close_window

# Ctrl+O: the system's Open dialog, its file name typed in; the file opens
# as a dropped one does.
rm -f "$report"
"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report "$(windows_path "$report")" >"$work/window.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
started() { [[ -s $report ]]; }
wait_for 300 started || { cat "$work/window.log"; fail "the window for Ctrl+O did not open"; }
window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
xdotool mousemove --window "$window" 150 360 click 1
active_is() { [[ $(field active) == "$1" ]]; }
wait_for 600 active_is Form1 || fail "a click on the window did not make it the active window"
xdotool key ctrl+o
open_up() { [[ -n $(xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -n 1) ]]; }
wait_for 300 open_up || fail "Ctrl+O showed no Open dialog"
opener=$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -n 1)
xdotool windowactivate --sync "$opener" 2>/dev/null || xdotool windowfocus "$opener"
xdotool type --delay 20 "$(windows_path "$work/cards/anki.txt")"
xdotool key Return
editor_is() { [[ $(field editor) == $(utf8_hex $'chat\r\ncat\r\nchien le chien\r\ndog\r\n') ]]; }
wait_for 300 editor_is || fail "the file chosen in the Open dialog is not in the editor ($(field editor))"
[[ $(control Text2) == *" ANKI" ]] || fail "the name box is '$(control Text2)', not ANKI"
[[ $(control Text1) == *" $(windows_path "$work/cards/anki.8xp")" ]] || fail "the path box is '$(control Text1)'"
echo "ok: Ctrl+O opened the file typed into the Open dialog"

# Write stopped at a card far down an opened file: that line is selected and
# scrolled into view.
{ for i in $(seq 1 40); do printf 'q%d\ta%d\r\n' "$i" "$i"; done
  printf 'the summer, in French\tete\r\n'; } >"$work/cards/long.txt"
xdotool key ctrl+o
wait_for 300 open_up || fail "Ctrl+O showed no Open dialog the second time"
opener=$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -n 1)
xdotool windowactivate --sync "$opener" 2>/dev/null || xdotool windowfocus "$opener"
xdotool type --delay 20 "$(windows_path "$work/cards/long.txt")"
xdotool key Return
box_up() { [[ $(field messagebox) != none ]]; }
box_gone() { [[ $(field messagebox) == none ]]; }
wait_for 300 box_up || fail "the file's problem showed no message"
xdotool key Return
wait_for 300 box_gone || fail "Return did not dismiss the file's problems"
window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
xdotool mousemove --window "$window" 76 318 click 1
wait_for 300 box_up || fail "Write showed no message for the line too long"
xdotool key Return
wait_for 300 box_gone || fail "Return did not dismiss the too-long message"
focus_is() { [[ $(field focus) == "$1" ]]; }
wait_for 300 focus_is Text3 || fail "after the message the focus is on $(field focus), not the card editor"
start=382  # 80 lines before it: 18 of 2 letters (q1..a9), 62 of 3, each with its CR LF
[[ $(field selection) == "$start $(( start + 21 ))" ]] ||
  fail "the selection is $(field selection), not the line too long ($start $(( start + 21 )))"
(( $(field firstline) > 0 )) || fail "the editor did not scroll to the line (first line in view: $(field firstline))"
echo "ok: Write stopped at line 81 of an opened file selected it, scrolled into view"
close_window

# The end of the session (wineboot --end-session sends every window
# WM_QUERYENDSESSION and WM_ENDSESSION, as a logoff does) after a Write:
# the scratch files, which hold the cards, go with the window.
rm -f "$report"
"$wine_run" "$prefix" "$work/app/quizdeck-gui.exe" --report "$(windows_path "$report")" \
  --drop "$(windows_path "$work/cards/quizlet.txt")" >"$work/window.log" 2>&1 &
gui_pid=$!
pids+=($gui_pid)
editor_is() { [[ -s $report && $(field editor) == $(utf8_hex $'chat\r\ncat\r\nchien\r\ndog\r\n') ]]; }
wait_for 300 editor_is || fail "the window for the session's end did not open the file"
window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
xdotool mousemove --window "$window" 76 318 click 1
wait_for 100 test -f "$work/cards/quizlet.8xp" || fail "clicking Write wrote no deck beside the file"
[[ -f $scratch/~tmp1.tmp ]] || fail "Write left no scratch files to clean up"
"$wine_run" "$prefix" wineboot --end-session >/dev/null 2>&1 || true
scratch_gone() { [[ ! -e $scratch/~tmp1.tmp && ! -e $scratch/~tmp2.tmp ]]; }
wait_for 100 scratch_gone || fail "the session ended and left the scratch files: $(ls -A "$scratch")"
echo "ok: the end of the session removed the scratch files"
kill "$gui_pid" 2>/dev/null || true
