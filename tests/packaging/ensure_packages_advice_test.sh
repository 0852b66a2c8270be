#!/usr/bin/env bash
# scripts/ensure-packages for a user who cannot install: not root and no sudo
# (a fresh Debian, an ordinary account). It must say what is missing and how
# to install it, and exit 1 without trying apt-get. Run as nobody, from a copy
# in an open folder, with a list naming a package that is not installed.
# Exits 77, the test's skip status, when it cannot become nobody.
# Usage: ensure_packages_advice_test.sh SCRIPTS_DIR
set -euo pipefail
scripts=$1
skip() { echo "SKIPPED: $*"; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "needs root to run as the user nobody"
command -v setpriv >/dev/null || skip "setpriv is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts/packages" "$work/bin"
cp "$scripts/ensure-packages" "$work/scripts/"
printf '# a list of one package that is not installed\nquizdeck-no-such-package\n' > "$work/scripts/packages/missing.txt"
# A PATH holding what the script uses, but no sudo.
for tool in bash dpkg-query id dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
chmod -R a+rX "$work"
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$work/bin" \
  "$work/bin/bash" "$work/scripts/ensure-packages" missing > "$work/out" 2>&1 || status=$?
cat "$work/out"
[[ $status -eq 1 ]] || { echo "FAILED: exit status $status, expected 1"; exit 1; }
grep -q 'missing: quizdeck-no-such-package' "$work/out" || { echo "FAILED: the missing package is not named"; exit 1; }
grep -q 'as root, or with sudo' "$work/out" || { echo "FAILED: no advice on how to install"; exit 1; }
grep -qx '  apt-get install --no-install-recommends quizdeck-no-such-package' "$work/out" \
  || { echo "FAILED: no command to install them"; exit 1; }
! grep -q '^Installing' "$work/out" || { echo "FAILED: it tried to install"; exit 1; }
echo "PASSED"
