#!/usr/bin/env bash
# quizdeck without its package reader beside it (a broken install): text is
# built as ever, and a package is refused with a message that says what to
# do, writing nothing.
#
#   package_reader_missing_test.sh QUIZDECK PACKAGE
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cp "$1" "$work/bin/quizdeck"
cp "$2" "$work/cards.apkg"
printf 'Question\nAnswer\n' > "$work/cards.txt"
fail() { echo "FAILED: $*"; exit 1; }

"$work/bin/quizdeck" build -q "$work/cards.txt" || fail "a text build needed the package reader"
[[ -s "$work/cards.8xp" ]] || fail "the text build wrote no deck"
rm "$work/cards.8xp"
status=0
"$work/bin/quizdeck" build "$work/cards.apkg" 2> "$work/err" || status=$?
cat "$work/err"
(( status == 1 )) || fail "exit status $status for a package without the reader, not 1"
grep -q "cards.apkg: cannot read Anki packages: quizdeck's package reader is missing or broken (.*); reinstall quizdeck" \
  "$work/err" || fail "the message does not say the reader is missing"
[[ ! -e "$work/cards.8xp" ]] || fail "a deck was written"
echo PASSED
