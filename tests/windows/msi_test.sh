#!/usr/bin/env bash
# The installer as a user meets it, in a fresh Wine prefix: msiexec /i /qn
# installs both programs for this user under %LOCALAPPDATA%\Programs\Quizdeck
# with a Start-menu shortcut, an "Apps & features" entry (name, version,
# publisher) and its folder at the end of the user's PATH; installed again,
# it puts back a deleted program and stays one entry; the installed
# quizdeck.exe builds a deck, and the shortcut opens
# the window (Form1, on a private X server). msiexec /x /qn then removes
# every file, the folder, the shortcut, the entry, the registry key and the
# PATH entry, and no file type was ever taken.
# Usage: msi_test.sh MSI VERSION WINE_RUN SOURCE_DIR WORK_FOLDER
set -euo pipefail
msi=$1 version=$2 wine_run=$3 source_dir=$4 work=$5
if [[ ! -f $msi ]]; then
  echo "no installer at $msi: scripts/package-windows makes it"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }
# The programs' versions in the File table, as Windows Installer compares them.
if command -v msiinfo >/dev/null; then
  for program in quizdeck.exe quizdeck-gui.exe; do
    msiinfo export "$msi" File | tr -d '\r' | awk -F'\t' -v p="$program" -v v="$version.0" '$3 == p && $5 == v { found = 1 } END { exit !found }' \
      || fail "the File table gives $program no version $version.0: $(msiinfo export "$msi" File)"
  done
  echo "the File table gives both programs version $version.0"
fi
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

# The user's own PATH (HKCU\Environment), to which the install adds its folder.
user_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]* *//p'; }
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Tools' /f >/dev/null || fail "could not set the user's PATH"
windows_app='C:\users\'$(id -un)'\AppData\Local\Programs\Quizdeck'

wine msiexec /i "$windows_msi" /qn || fail "msiexec /i ended with status $?"
for file in quizdeck.exe quizdeck-gui.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ -f $app/$file ]] || fail "no $file in $app"
done
[[ $(user_path) == "C:\Tools;$windows_app"* ]] || fail "the install folder is not at the end of the user's PATH: '$(user_path)'"
echo "the user's PATH is now: $(user_path)"
[[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
listed=$(entry)
[[ $listed == *"DisplayVersion    REG_SZ    $version"* ]] || fail "the entry has no version $version: $listed"
[[ $listed == *"Publisher    REG_SZ    The Quizdeck developers"* ]] || fail "the entry has no publisher: $listed"
echo "installed: both programs, the shortcut, the entry (version $version, The Quizdeck developers)"

# The same installer again (a rebuilt installer of this version is the same
# bytes, the same product): it puts back what is missing and stays one entry.
rm "$app/quizdeck.exe"
wine msiexec /i "$windows_msi" /qn || fail "msiexec /i a second time ended with status $?"
[[ -f $app/quizdeck.exe ]] || fail "installing again did not put quizdeck.exe back"
entries=$(entry | grep -c '^HKEY_' || true)
[[ $entries -eq 1 ]] || fail "installed twice, Quizdeck has $entries entries in Apps & features: $(entry)"
[[ $(user_path | grep -o 'Programs\\Quizdeck' | wc -l) -eq 1 ]] || fail "the PATH names the folder more than once: $(user_path)"
echo "installed again: one entry in Apps & features, quizdeck.exe put back, the folder once on the PATH"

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
# What the user had stays (Wine leaves the separator it added: "C:\Tools;").
[[ $(user_path) == 'C:\Tools' || $(user_path) == 'C:\Tools;' ]] \
  || fail "removal left the user's PATH as '$(user_path)', not as it was"
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
if grep -il 'quizdeck' "$prefix"/*.reg | xargs -r grep -n -i -B3 quizdeck | grep -q '^\S*-\[Software\\\\Classes'; then
  fail "a file type names Quizdeck"
fi
echo "removed: no file, folder, shortcut, entry or key of Quizdeck's left"
