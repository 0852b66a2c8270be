#!/usr/bin/env bash
# The deck file type: shared-mime-info accepts the package file and learns
# the .8xp name pattern and the "**TI83F*" signature from it.
set -euo pipefail
package=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mime=$data/mime
mkdir -p "$mime/packages"
cp "$package" "$mime/packages/"
# Prints nothing for a clean file; it complains about unknown or broken elements.
complaints=$(XDG_DATA_DIRS=$data update-mime-database "$mime" 2>&1)
if [[ -n "$complaints" ]]; then echo "update-mime-database: $complaints"; exit 1; fi
grep -qx '50:application/x-ti83plus-program:\*\.8xp' "$mime/globs2" || { echo "no *.8xp glob"; cat "$mime/globs2"; exit 1; }
grep -q 'application/x-ti83plus-program' "$mime/magic" || { echo "no signature magic"; exit 1; }
[[ -f "$mime/application/x-ti83plus-program.xml" ]] || { echo "type not generated"; exit 1; }
echo "deck file type known: *.8xp and the **TI83F* signature"
