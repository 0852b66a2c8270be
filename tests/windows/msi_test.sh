#!/usr/bin/env bash
# The installer as a user meets it, in a fresh Wine prefix: msiexec /i /qn
# installs both programs for this user under %LOCALAPPDATA%\Programs\Quizdeck
# with a Start-menu shortcut and an "Apps & features" entry (name, version,
# publisher); the installed quizdeck.exe builds a deck, and the shortcut opens
# the window (Form1, on a private X server). msiexec /x /qn then removes
# every file, the folder, the shortcut, the entry and the registry key, and
# no file type was ever taken.
# Usage: msi_test.sh MSI VERSION WINE_RUN SOURCE_DIR WORK_FOLDER
set -euo pipefail
msi=$1 version=$2 wine_run=$3 source_dir=$4 work=$5
if [[ ! -f $msi ]]; then
  echo "no installer at $msi: scripts/package-windows makes it"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }
wineserver=/usr/lib/wine/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
pids=()
cleanup() {
  if [[ -d $work/prefix ]]; then WINEPREFIX=$work/prefix "$wineserver" -k 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
export HOME=$work/home
mkdir -p "$HOME"
wine() { "$wine_run" "$prefix" "$@"; }
wine cmd /c exit 0 >/dev/null 2>&1 || fail "no fresh Wine prefix"
cp "$msi" "$work/quizdeck.msi"
windows_msi='Z:'${work//\//\\}'\quizdeck.msi'
user=$prefix/drive_c/users/$(id -un)
app=$user/AppData/Local/Programs/Quizdeck
shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quizdeck.lnk"
# The "Apps & features" entry: Windows keeps a per-user install's under
# HKCU, Wine under HKLM.
entry() {
  local hive
  for hive in HKCU HKLM; do
    wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null |
      tr -d '\r' | awk -v RS= '/DisplayName +REG_SZ +Quizdeck\n/'
  done
}

wine msiexec /i "$windows_msi" /qn || fail "msiexec /i ended with status $?"
for file in quizdeck.exe quizdeck-gui.exe README.txt LICENSE.txt; do
  [[ -f $app/$file ]] || fail "no $file in $app"
done
[[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
listed=$(entry)
[[ $listed == *"DisplayVersion    REG_SZ    $version"* ]] || fail "the entry has no version $version: $listed"
[[ $listed == *"Publisher    REG_SZ    The Quizdeck developers"* ]] || fail "the entry has no publisher: $listed"
echo "installed: both programs, the shortcut, the entry (version $version, The Quizdeck developers)"

# The installed command-line tool, from a folder of the user's.
cp "$source_dir/tests/cli/fixtures/default.txt" "$user/cards.txt"
[[ $(cd "$user" && wine "$app/quizdeck.exe" --version) == "quizdeck $version" ]] || fail "the installed quizdeck.exe --version"
(cd "$user" && wine "$app/quizdeck.exe" build -q cards.txt) || fail "the installed quizdeck.exe could not build"
[[ $(stat -c %s "$user/cards.8xp") == 128 ]] || fail "the installed quizdeck.exe wrote no 128-byte deck"

# The shortcut opens the window, on a private X server.
source "$(dirname "$0")/private_display.sh"
start_private_display
wine start /unix "$shortcut" >"$work/window.log" 2>&1 || fail "the shortcut did not start: $(cat "$work/window.log")"
close_form1_when_shown "$work/window.log"
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
unset DISPLAY QUIZDECK_WINE_DISPLAY
echo "the Start-menu shortcut opened the window"

# Removal leaves nothing of Quizdeck's behind but the user's own files.
rm -f "$user/cards.txt" "$user/cards.8xp"
wine msiexec /x "$windows_msi" /qn || fail "msiexec /x ended with status $?"
[[ ! -e $app ]] || fail "left after removal: $(ls -A "$app")"
[[ ! -e $shortcut ]] || fail "the shortcut is left after removal"
[[ -z $(entry) ]] || fail "the Apps & features entry is left after removal"
! wine reg query 'HKCU\Software\Quizdeck' >/dev/null 2>&1 || fail "HKCU\\Software\\Quizdeck is left after removal"
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
if grep -il 'quizdeck' "$prefix"/*.reg | xargs -r grep -n -i -B3 quizdeck | grep -q '^\S*-\[Software\\\\Classes'; then
  fail "a file type names Quizdeck"
fi
echo "removed: no file, folder, shortcut, entry or key of Quizdeck's left"
