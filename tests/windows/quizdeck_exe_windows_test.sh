#!/usr/bin/env bash
# What quizdeck.exe does that only Windows asks of it, under Wine: wildcards
# expanded by the program itself (cmd and PowerShell leave them to it), names
# Windows would change or that are devices refused with clear words, as
# output and as input, and a
# card file whose path is over 260 characters long read and built through the
# \\?\ form.
# Usage: quizdeck_exe_windows_test.sh FIXTURES WINE_RUN PREFIX QUIZDECK_EXE
set -uo pipefail
fixtures=$1
shift
exe=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Runs quizdeck.exe in the work folder; its messages in $err, output in $out.
run() {
  (cd "$work" && "${exe[@]}" "$@" >"$work/.out" 2>"$work/.err" </dev/null)
  status=$?
  out=$(cat "$work/.out") err=$(cat "$work/.err")
}

# Wildcards: the matching files, sorted without regard to case, folders left
# out; a folder part as typed; a pattern that matches nothing says the file
# is missing, as an unmatched pattern does on Linux.
mkdir -p "$work/unit"
for name in b.txt A.txt c.TXT notes.md unit/one.txt unit/two.txt; do cp "$fixtures/default.txt" "$work/$name"; done
mkdir "$work/folder.txt"
run check '*.txt'
[[ $status == 0 && $out == $'A.txt: 2 cards\nb.txt: 2 cards\nc.TXT: 2 cards' ]] ||
  fail "check *.txt gave status $status and: $out $err"
run check 'unit\*.txt' 'notes.m?' '?.txt'
[[ $status == 0 && $out == $'unit\\one.txt: 2 cards\nunit\\two.txt: 2 cards\nnotes.md: 2 cards\nA.txt: 2 cards\nb.txt: 2 cards\nc.TXT: 2 cards' ]] ||
  fail "check unit\\*.txt notes.m? ?.txt gave status $status and: $out $err"
run build '*.TXT'
[[ $status == 0 && -f $work/A.8xp && -f $work/b.8xp && -f $work/c.8xp ]] || fail "build *.TXT wrote no deck for each match: $err"
run check '*.csv'
[[ $status == 1 && $err == "*.csv: cannot read: "* && $err != *"nvalid"* ]] ||
  fail "a pattern matching nothing: status $status, $err"
# Names with * or ? cannot exist on Windows (nor does Wine show one); an
# option's value is never expanded.
run build -o 'x*.8xp' A.txt
[[ $status != 0 && ! -e $work/x*.8xp ]] || fail "-o x*.8xp was expanded or written: $err"

# Names Windows would not keep as given.
run build -o 'deck.' A.txt
[[ $status == 1 && $err == "deck.: cannot write the deck: Windows drops a final dot or space from a file name; give the name without it" ]] ||
  fail "-o deck. gave: $err"
[[ ! -e $work/deck && ! -e $work/deck. ]] || fail "-o deck. wrote a file"
for device in NUL CON; do
  run build -o "$device" A.txt
  [[ $status == 1 && $err == "$device: not a regular file (a device, FIFO or folder); give a file name or use -o -" ]] ||
    fail "-o $device gave: $err"
done

# A reserved name as input is a device in every folder: the plain message
# that it cannot be read, not the clash of a deck with its input, and no wait
# on the console. NUL reads as empty, as /dev/null does.
for input in con.txt CON COM1; do
  device=${input%%.*}
  run build "$input"
  [[ $status == 1 && $err == "$input: cannot read: it is the device ${device^^}, not a file" ]] ||
    fail "build $input gave: $err"
done
run check NUL
[[ $status == 1 && $err == "NUL:1: no cards: the input is empty" ]] || fail "check NUL gave: $err"

# A card file and its deck in a folder whose path is over 260 characters.
long=$work
while ((${#long} < 300)); do long=$long/a-folder-with-a-rather-long-name; done
mkdir -p "$long"
cp "$fixtures/default.txt" "$long/cards.txt"
windows_path=Z:${long//\//\\}
((${#windows_path} > 260)) || fail "the long path is only ${#windows_path} characters"
run build "$windows_path\\cards.txt"
[[ $status == 0 ]] || fail "a card file at a path of ${#windows_path} characters: $err"
cp "$fixtures/default.txt" "$work/cards.txt"
run build cards.txt
cmp -s "$long/cards.8xp" "$work/cards.8xp" || fail "the deck built at a long path differs"
run dump "$windows_path\\cards.8xp"
[[ $status == 0 && $out == $'Question #1\nAnswer #1\nQuestion #2\nAnswer #2' ]] || fail "dump at a long path: $out $err"

if ((failures)); then
  echo "$failures failures"
  exit 1
fi
echo "quizdeck.exe expands wildcards, refuses names Windows would change, reads and writes past 260 characters"
