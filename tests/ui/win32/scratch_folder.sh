# Where the window keeps its scratch files under Wine: Quizdeck in the
# user's temporary folder (%TEMP%) of the prefix. Sourced; sets
# scratch_windows (as Windows names it) and scratch (the same as a Unix path).
# Usage: find_scratch_folder WINE_RUN PREFIX
find_scratch_folder() {
  local temp
  temp=$("$1" "$2" cmd /c 'echo %TEMP%' | tr -d '\r\n')
  [[ $temp == [A-Za-z]:\\* ]] || { echo "no temporary folder in the Wine prefix: $temp" >&2; return 1; }
  scratch_windows=$temp\\Quizdeck
  local drive=${temp:0:1}
  scratch=$2/drive_${drive,}${temp:2}
  scratch=${scratch//\\//}/Quizdeck
}
