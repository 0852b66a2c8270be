#!/usr/bin/env bash
# What Windows and Explorer read from the two programs in the zip, read back
# from the files themselves: the version resource (Properties -> Details), the
# icon, the manifest (long paths in both; UTF-8 for the C library's file
# names in quizdeck.exe) and the PE marks (Terminal Server aware, ASLR, DEP).
# Usage: pe_marks_test.sh ZIP VERSION
set -euo pipefail
zip=$1 version=$2
if [[ ! -f $zip ]]; then
  echo "no zip at $zip: scripts/package-windows makes it"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
app=$work/$(basename "$zip" .zip)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

declare -A description=(
  [quizdeck]="Quizdeck: study cards to TI-83 Plus decks (command line)"
  [quizdeck-gui]="Quizdeck: study cards to TI-83 Plus decks"
)
for program in quizdeck quizdeck-gui; do
  exe=$app/$program.exe
  [[ -f $exe ]] || { fail "no $program.exe in the zip"; continue; }
  x86_64-w64-mingw32-windres -i "$exe" -O rc -o "$work/$program.rc" || { fail "$program.exe: no resources"; continue; }
  rc=$work/$program.rc
  for value in "ProductName\", \"Quizdeck\"" "ProductVersion\", \"$version\"" "FileVersion\", \"$version\"" \
               "CompanyName\", \"The Quizdeck developers\"" "LegalCopyright\", \"Copyright (c) 2026 The Quizdeck developers\"" \
               "FileDescription\", \"${description[$program]}\"" "OriginalFilename\", \"$program.exe\""; do
    grep -qF "VALUE \"$value" "$rc" || fail "$program.exe: the version resource lacks $value"
  done
  grep -q 'RT_GROUP_ICON' "$rc" || fail "$program.exe has no icon"
  grep -q 'RT_MANIFEST' "$rc" || fail "$program.exe has no manifest"
  grep -q 'longPathAware[^>]*>true<' "$rc" || fail "$program.exe's manifest does not declare longPathAware"
  marks=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/^DllCharacteristics/,/^Size/p')
  for mark in TERMINAL_SERVICE_AWARE DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
    grep -q "$mark" <<<"$marks" || fail "$program.exe is not marked $mark"
  done
done
grep -q 'activeCodePage[^>]*>UTF-8<' "$work/quizdeck.rc" || fail "quizdeck.exe's manifest does not ask for UTF-8"

if ((failures)); then
  echo "$failures failures"
  exit 1
fi
echo "both programs carry their version, icon, manifest and marks"
