#!/usr/bin/env bash
# Two quizdeck calls at once in one folder. A --split set's build is held by
# strace at its second rename (its first deck already in place, the old decks
# kept under second names), while another call writes there, or the folder
# is renamed. Each call then keeps what it promised: an undo puts back only
# the decks it replaced itself, no call removes the other's old copies, and a
# renamed folder keeps no copy behind.
#
#   two_calls_test.sh QUIZDECK
set -euo pipefail
quizdeck=$1
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIPPED: needs strace, allowed to trace here"
  exit 77
fi
work=$(mktemp -d)
trap 'wait; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $case: $*"; failed=1; }

# FILE COUNT [WORD]: COUNT cards, each question "WORD" and its number.
cards() { for ((i = 1; i <= $2; i++)); do printf '%s%d\nA%d\n' "${3:-Q}" "$i" "$i"; done > "$1"; }

# A folder d with a set of two decks (an hour old, given "old"), about to be
# rebuilt with other cards; old-1 and old-2 are copies of the old decks.
set_up() {
  rm -rf "$work/d" "$work/moved" "$work/expected"
  mkdir "$work/d" "$work/expected"
  d=$work/d
  cards "$d/w.txt" 300
  cards "$d/other.txt" 3
  "$quizdeck" build -q "$d/w.txt" --split
  cards "$d/w.txt" 301 New
  cp "$d/w-1.8xp" "$work/old-1"
  cp "$d/w-2.8xp" "$work/old-2"
  if [[ ${1:-} == old ]]; then touch -d '1 hour ago' "$d/w-1.8xp" "$d/w-2.8xp"; fi
}

# Starts the set's build, its second rename held for 1.5 s (and failing
# then, given ":error=EIO"), and returns once its first deck is in place.
start_held_build() {
  local first
  first=$(stat -c %i "$d/w-1.8xp")
  # LeakSanitizer, in a sanitized build, cannot run under ptrace.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -o /dev/null -e inject=renameat:delay_enter=1500000$1:when=2 \
    "$quizdeck" build "$d/w.txt" --split > "$work/held.out" 2> "$work/held.err" &
  held=$!
  for ((i = 0; i < 1000; i++)); do
    [[ $(stat -c %i "$d/w-1.8xp" 2>/dev/null) != "$first" ]] && return
    sleep 0.01
  done
  echo "the held build never put its first deck in place" >&2
}

finish_held_build() {
  held_status=0
  wait "$held" || held_status=$?
}

no_copies_left() {
  if ls -A "$1" | grep -q '^\.quizdeck-'; then
    fail "copies left behind in $1: $(ls -A "$1" | grep '^\.quizdeck-' | tr '\n' ' ')"
  fi
}

case_1() {
  set_up
  "$quizdeck" build -q "$d/other.txt" -o "$work/expected/w-1.8xp"
  start_held_build :error=EIO
  other_status=0
  "$quizdeck" build "$d/other.txt" -o "$d/w-1.8xp" 2> "$work/other.err" || other_status=$?
  finish_held_build
  (( held_status == 1 )) || { fail "the failed set's build exited $held_status, not 1"; return; }
  (( other_status == 0 )) || { fail "the other call exited $other_status: $(cat "$work/other.err")"; return; }
  grep -q "^wrote $d/w-1.8xp: 3 cards" "$work/other.err" || { fail "the other call did not report its deck"; return; }
  cmp -s "$d/w-1.8xp" "$work/expected/w-1.8xp" || { fail "the deck the other call reported is gone"; return; }
  cmp -s "$d/w-2.8xp" "$work/old-2" || { fail "the failed set's second old deck was not kept"; return; }
  no_copies_left "$d"
}

case_2() {
  set_up old
  start_held_build :error=EIO
  other_status=0
  "$quizdeck" build -q "$d/other.txt" 2> "$work/other.err" || other_status=$?
  finish_held_build
  (( held_status == 1 )) || { fail "the failed set's build exited $held_status, not 1"; return; }
  (( other_status == 0 )) || { fail "the other call exited $other_status: $(cat "$work/other.err")"; return; }
  grep -q "no deck written" "$work/held.err" || { fail "the failed set's build did not say so: $(cat "$work/held.err")"; return; }
  cmp -s "$d/w-1.8xp" "$work/old-1" || { fail "w-1.8xp is not the old deck, though the set's build said no deck written"; return; }
  cmp -s "$d/w-2.8xp" "$work/old-2" || { fail "w-2.8xp is not the old deck"; return; }
  [[ -s "$d/other.8xp" ]] || { fail "the other call wrote no deck"; return; }
  no_copies_left "$d"
}

case_3() {
  set_up
  start_held_build ""
  mv "$d" "$work/moved"
  finish_held_build
  (( held_status == 0 )) || { fail "the set's build exited $held_status: $(cat "$work/held.err")"; return; }
  ! cmp -s "$work/moved/w-1.8xp" "$work/old-1" || { fail "w-1.8xp is still the old deck"; return; }
  ! cmp -s "$work/moved/w-2.8xp" "$work/old-2" || { fail "w-2.8xp is still the old deck"; return; }
  no_copies_left "$work/moved"
}

case="an undo puts back only what it replaced"
case_1 || true
case="a call's sweep leaves another call's old copies (a minute old)"
case_2 || true
case="a folder renamed while its set is written"
case_3 || true
(( failed == 0 )) || exit 1
echo PASSED
