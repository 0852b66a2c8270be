#!/usr/bin/env bash
# The Windows zip as a user gets it: unpacked into a fresh Wine prefix that
# has never seen the build, both programs run from the unpacked folder.
# quizdeck.exe builds the largest deck (7,584 bytes) and reads it back; the
# window, when the zip holds it, opens as "Form1" on a private X server and
# closes on Alt+F4.
# Usage: zip_test.sh ZIP WINE_RUN SOURCE_DIR WORK_FOLDER
set -euo pipefail
zip=$1 wine_run=$2 source_dir=$3 work=$4
if [[ ! -f $zip ]]; then
  echo "no zip at $zip: scripts/package-windows makes it"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }
pids=()
cleanup() {
  if [[ -d $work/prefix ]]; then WINEPREFIX=$work/prefix "$wineserver" -k 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
wineserver=/usr/lib/wine/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
# Wine links the prefix's Desktop and Documents to the home folder's: a home of its own.
export HOME=$work/home
mkdir -p "$HOME"

name=$(basename "$zip" .zip)
downloads=$prefix/drive_c/users/$(id -un)/Downloads
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1 || fail "no fresh Wine prefix"
mkdir -p "$downloads"
(cd "$downloads" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
app=$downloads/$name

# What the zip holds: the programs, the README with Windows line ends and
# this version, the licence as LICENSE.txt with Windows line ends, the
# third-party notices.
[[ -f $app/quizdeck.exe ]] || fail "no quizdeck.exe in the zip"
[[ -f $app/README.txt ]] || fail "no README.txt in the zip"
version=${name#quizdeck-}
version=${version%-windows-x64}
head -n 1 "$app/README.txt" | grep -q "^Quizdeck $version for Windows"$'\r'"$" || fail "README.txt does not start with its version and CR LF"
if grep -q $'[^\r]$' "$app/README.txt"; then fail "README.txt has a line not ended by CR LF"; fi
sed 's/$/\r/' "$source_dir/LICENSE" | cmp -s - "$app/LICENSE.txt" || fail "LICENSE.txt missing, or not the source tree's LICENSE with CR LF"
# The terms of every part linked into the programs, with Windows line ends.
notices=$app/THIRD-PARTY-NOTICES.txt
[[ -f $notices ]] || fail "no THIRD-PARTY-NOTICES.txt in the zip"
if grep -q $'[^\r]$' "$notices"; then fail "THIRD-PARTY-NOTICES.txt has a line not ended by CR LF"; fi
for part in zlib minizip SQLite Zstandard expat CLI11 winpthreads 'The mingw-w64 runtime' "GCC's runtime"; do
  grep -q "^$part" "$notices" || fail "THIRD-PARTY-NOTICES.txt does not give the terms of $part"
done
extra=$(cd "$app" && ls | grep -vxE 'quizdeck\.exe|quizdeck-gui\.exe|README\.txt|LICENSE\.txt|THIRD-PARTY-NOTICES\.txt' || true)
[[ -z $extra ]] || fail "unexpected files in the zip: $extra"

# The command-line tool, run from the unpacked folder on a card file of the user's.
cp "$source_dir/tests/cli/fixtures/largest.txt" "$downloads/"
[[ $(cd "$downloads" && "$wine_run" "$prefix" "$app/quizdeck.exe" --version) == "quizdeck $version" ]] ||
  fail "quizdeck.exe --version"
(cd "$downloads" && "$wine_run" "$prefix" "$app/quizdeck.exe" build largest.txt) || fail "quizdeck.exe build"
size=$(stat -c %s "$downloads/largest.8xp")
[[ $size == 7584 ]] || fail "the largest deck is $size bytes, not 7584"
cards=$(cd "$downloads" && "$wine_run" "$prefix" "$app/quizdeck.exe" dump largest.8xp | wc -l)
[[ $cards == 500 ]] || fail "dump gave $cards lines, not 500"
echo "quizdeck.exe from the zip: built and read back the largest deck"

if [[ ! -f $app/quizdeck-gui.exe ]]; then
  echo "the zip holds no quizdeck-gui.exe (built without the window): only quizdeck.exe was run"
  exit 0
fi
# The window on a private X server: it opens, takes a click and closes.
source "$(dirname "$0")/private_display.sh"
start_private_display
started=$(date +%s%N)
(cd "$downloads" && exec "$wine_run" "$prefix" "$app/quizdeck-gui.exe") >"$work/window.log" 2>&1 &
gui=$!
pids+=($gui)
close_form1_when_shown "$work/window.log"
echo "quizdeck-gui.exe start-up under Wine, from the zip: $(( (shown_at - started) / 1000000 )) ms to the window shown"
for ((i = 0; i < 600; i++)); do kill -0 "$gui" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$gui" 2>/dev/null; then fail "the program did not end when its window closed"; fi
echo "quizdeck-gui.exe from the zip: opened as Form1 and closed"
