#!/usr/bin/env bash
# quizdeck's package reader module, as a broken or tampered install leaves it:
# missing, of another build, cut short, or (with no /proc, as in a chroot)
# planted beside the folder the user works in. Text is built as ever; a
# package is refused with a message that says what to do, writing nothing,
# and no module but the program's own is ever run.
#
#   package_reader_module_test.sh QUIZDECK PACKAGE MODULE OTHER_BUILD_MODULE MODULE_FROM_PROGRAM
set -euo pipefail
quizdeck=$1 package=$2 module=$3 other_build=$4 from_program=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$work/bin"
cp "$quizdeck" "$work/bin/quizdeck"
cp "$package" "$work/cards.apkg"
printf 'Question\nAnswer\n' > "$work/cards.txt"
installed="$work/bin/$from_program"
mkdir -p "$(dirname "$installed")"

# A package refused with the reader's message naming `why`; nothing written.
refused() {
  local why=$1 status=0
  (cd "$work" && "$work/bin/quizdeck" build cards.apkg) 2> "$work/err" || status=$?
  cat "$work/err"
  (( status == 1 )) || fail "exit status $status, not 1 ($why)"
  grep -q "cards.apkg: cannot read Anki packages: quizdeck's package reader is missing or broken (.*$why.*); reinstall quizdeck" \
    "$work/err" || fail "the message does not say the reader is $why"
  [[ ! -e "$work/cards.8xp" ]] || fail "a deck was written ($why)"
}

"$work/bin/quizdeck" build -q "$work/cards.txt" || fail "a text build needed the package reader"
[[ -s "$work/cards.8xp" ]] || fail "the text build wrote no deck"
rm "$work/cards.8xp"

echo "-- no module"
refused "No such file or directory"

echo "-- a module of another build"
cp "$other_build" "$installed"
refused "is of another build of quizdeck"

for size in 30000 300000; do
  echo "-- a module cut short at $size bytes"
  head -c "$size" "$module" > "$installed"
  refused "is cut short"
done

echo "-- the program's own module"
cp "$module" "$installed"
(cd "$work" && "$work/bin/quizdeck" build -q cards.apkg) || fail "the module beside the program was not used"
[[ -s "$work/cards.8xp" ]] || fail "no deck from the package"
rm "$work/cards.8xp"

echo "-- no /proc: the program's folder is unknown, and the folder worked in is not asked"
if ! unshare -rm true 2>/dev/null && ! unshare -m true 2>/dev/null; then
  echo "SKIPPED: no mount namespace to hide /proc in"
  exit 77
fi
# A module at the place relative to the program, from the folder the user works in.
mkdir -p "$work/elsewhere/bin"
(cd "$work/elsewhere/bin" && mkdir -p "$(dirname "$from_program")" && cp "$module" "$from_program")
rm "$installed"
status=0
(cd "$work/elsewhere/bin" && { unshare -rm sh -c 'mount -t tmpfs none /proc && exec "$@"' sh \
  "$work/bin/quizdeck" build "$work/cards.apkg" 2> "$work/err" ||
  unshare -m sh -c 'mount -t tmpfs none /proc && exec "$@"' sh \
  "$work/bin/quizdeck" build "$work/cards.apkg" 2> "$work/err"; }) || status=$?
cat "$work/err"
(( status == 1 )) || fail "exit status $status without /proc, not 1"
grep -q "package reader is missing or broken (/" "$work/err" ||
  fail "without /proc the reader was not looked for at an absolute path"
[[ ! -e "$work/cards.8xp" ]] || fail "the module planted beside the folder worked in was run"
echo PASSED
