#!/usr/bin/env bash
# quizdeck.exe under Wine against quizdeck on Linux, on every card fixture:
# the same decks byte for byte, the same output, messages and exit codes;
# the largest deck is 7,584 bytes and dump reads it back; a file name with
# accents and signs outside the ANSI code page comes through whole; every
# Anki package fixture (made by MAKE_PACKAGES, as the Linux tests make them)
# gives the same decks, lists and refusals; and so does every workbook (those
# in SHEET_FIXTURES, and those MAKE_WORKBOOKS writes).
# Usage: quizdeck_exe_test.sh LINUX_QUIZDECK FIXTURES MAKE_PACKAGES SHEET_FIXTURES MAKE_WORKBOOKS
#        WINE_RUN PREFIX QUIZDECK_EXE
set -uo pipefail
linux=$1 fixtures=$2 make_packages=$3 sheet_fixtures=$4 make_workbooks=$5
shift 5
exe=("$@")
if [[ ! -x $linux ]]; then
  echo "no Linux quizdeck at $linux: build the default preset first"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/linux" "$work/windows"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs one command line in both folders; compares exit code, stdout, stderr
# and every file left behind.
both() {
  local label=$1
  shift
  (cd "$work/linux" && "$linux" "$@" >../linux.out 2>../linux.err </dev/null)
  local linux_status=$?
  (cd "$work/windows" && "${exe[@]}" "$@" >../windows.out 2>../windows.err </dev/null)
  local windows_status=$?
  [[ $linux_status == "$windows_status" ]] || fail "$label: exit $windows_status on Windows, $linux_status on Linux"
  cmp -s "$work/linux.out" "$work/windows.out" || fail "$label: standard output differs"
  cmp -s "$work/linux.err" "$work/windows.err" ||
    fail "$label: messages differ: $(diff "$work/linux.err" "$work/windows.err" | head -5)"
  if ! diff -r "$work/linux" "$work/windows" >/dev/null; then
    fail "$label: the files written differ"
    # The next cases start from the same files again, so that each failure
    # is told once, by the case that made it.
    rm -rf "$work/windows" && cp -a "$work/linux" "$work/windows"
  fi
}

for fixture in "$fixtures"/*; do
  name=$(basename "$fixture")
  cp "$fixture" "$work/linux/" && cp "$fixture" "$work/windows/"
  both "build $name" build "$name"
  both "check $name" check "$name"
done

both "dump of the largest deck" dump largest.8xp
both "dump --info" dump --info largest.8xp
both "dump as tsv" dump --format tsv largest.8xp
both "a named deck" build -n QUIZ1 -o quiz.8xp largest.txt
both "help" --help
both "a usage error" build -n TOOLONGNAME default.txt
size=$(stat -c %s "$work/windows/largest.8xp")
[[ $size == 7584 ]] || fail "largest deck is $size bytes, not 7584"
(cd "$work/windows" && "${exe[@]}" dump largest.8xp >../dumped.txt) || fail "dump of the largest deck failed"
head -n 2 "$work/dumped.txt" | cmp -s - <(printf 'Question 1000?\nAnswer   1000!\n') ||
  fail "dump does not read the largest deck back"

# Standard input and output carry the bytes unchanged (no CR LF or Ctrl-Z translation).
(cd "$work/linux" && "$linux" build -o - - <largest.txt >../expected.8xp)
(cd "$work/windows" && "${exe[@]}" build -o - - <largest.txt >../got.8xp) || fail "build -o - - failed"
cmp -s "$work/expected.8xp" "$work/got.8xp" || fail "a deck written to standard output differs"
(cd "$work/linux" && "$linux" dump largest.8xp >../expected.txt)
(cd "$work/windows" && "${exe[@]}" dump - <largest.8xp >../got.txt) || fail "dump - failed"
cmp -s "$work/expected.txt" "$work/got.txt" || fail "a deck read from standard input dumps differently"

# A name in UTF-8 on the command line reaches the file system whole.
accented=$'D\u00e9j\u00e0 vu \u20ac \u65e5\u672c'
cp "$fixtures/default.txt" "$work/linux/$accented.txt" && cp "$fixtures/default.txt" "$work/windows/$accented.txt"
both "an accented file name" build "$accented.txt"
[[ -f "$work/windows/$accented.8xp" ]] || fail "no deck named $accented.8xp"

# A folder that does not exist: the system's words differ, the hint does not.
message=$(cd "$work/windows" && "${exe[@]}" build -o missing/deck.8xp default.txt 2>&1 >/dev/null)
[[ $message == *"(the folder does not exist: create it or give another -o)" ]] ||
  fail "no hint for a missing folder: $message"

# Anki packages: the same fixtures as the Linux tests, each built, checked
# and its decks listed; then the deck options, one deck, a split, decks by
# Anki's name rules, every card, a package named in UTF-8 and one from
# standard input.
/usr/bin/python3 "$make_packages" "$work/packages" >/dev/null || fail "the package fixtures could not be made"
for package in "$work/packages"/*.apkg "$work/packages"/*.colpkg; do
  name=$(basename "$package")
  [[ $name == bench-* ]] && continue
  cp "$package" "$work/linux/" && cp "$package" "$work/windows/"
  both "build $name" build "$name"
  both "check $name" check "$name"
  both "--list-decks of $name" check --list-decks "$name"
  rm -f "$work/linux/$name" "$work/windows/$name"
done
cp "$work/packages/many.apkg" "$work/linux/" && cp "$work/packages/many.apkg" "$work/windows/"
both "--deck" build --deck French::Nouns -o nouns.8xp many.apkg
both "--split" build --split many.apkg
both "--split of one deck" build --split --deck French::Verbs -n VERBS many.apkg
both "a deck name in any case" check --deck french::verbs many.apkg
both "a near miss of a deck name" check --deck French::Verb many.apkg
cp "$work/packages/anki-cards.apkg" "$work/linux/" && cp "$work/packages/anki-cards.apkg" "$work/windows/"
both "a deck of reverse cards, under its last level" build --deck vocab::reverse anki-cards.apkg
both "a deck name typed decomposed" build --deck $'Espan\xcc\x83ol::Verbos' anki-cards.apkg
both "every card of each note" build --all-cards -o all.8xp anki-cards.apkg
cp "$work/packages/current.apkg" "$work/linux/$accented.apkg" && cp "$work/packages/current.apkg" "$work/windows/$accented.apkg"
both "a package named in UTF-8" build -o package.8xp "$accented.apkg"
(cd "$work/linux" && "$linux" check - <../packages/current.apkg >../linux.out 2>&1)
(cd "$work/windows" && "${exe[@]}" check - <../packages/current.apkg >../windows.out 2>&1) || fail "check - of a package failed"
cmp -s "$work/linux.out" "$work/windows.out" || fail "a package from standard input: $(diff "$work/linux.out" "$work/windows.out" | head -5)"
# Workbooks: LibreOffice's, openpyxl's, Excel's shape and the hostile ones,
# each built, checked and its sheets listed; then a sheet and columns chosen.
/usr/bin/python3 "$make_workbooks" "$work/workbooks" >/dev/null || fail "the workbook fixtures could not be made"
for workbook in "$sheet_fixtures"/*.xlsx "$sheet_fixtures"/*.ods "$sheet_fixtures"/*.xls "$work/workbooks"/excel.xls* \
                "$work/workbooks"/{billion-laughs,zip-bomb,not-xml}.xlsx "$work/workbooks"/{repeated,repeat-bomb}.ods \
                "$work/workbooks"/binary.xlsb; do
  name=$(basename "$workbook")
  cp "$workbook" "$work/linux/" && cp "$workbook" "$work/windows/"
  both "build $name" build "$name"
  both "check $name" check "$name"
  both "--list-sheets of $name" check --list-sheets "$name"
  rm -f "$work/linux/$name" "$work/windows/$name"
done
cp "$sheet_fixtures/openpyxl.xlsx" "$work/linux/" && cp "$sheet_fixtures/openpyxl.xlsx" "$work/windows/"
both "a sheet by its name" build --sheet "verbs list" -o verbs.8xp openpyxl.xlsx
both "a sheet by its number, columns by their headings" build --sheet 1 --fields Word,Meaning -o words.8xp openpyxl.xlsx
both "a sheet it has not" check --sheet 9 openpyxl.xlsx
both "the help of build, with the deck options" help build
both "the help of check" help check

if ((failures)); then
  echo "$failures failures"
  exit 1
fi
echo "quizdeck.exe matches quizdeck on Linux"
