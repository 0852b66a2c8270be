#!/usr/bin/env bash
# The Debian package comes out byte for byte the same from another folder:
# scripts/package builds it again, from a copy of the sources at another
# path under another name, and every package it makes must equal the one in
# PACKAGE_DIR (built by the test before this one). Both use the same
# SOURCE_DATE_EPOCH, the last commit's time, unless one is set.
# Usage: reproducible_package_test.sh SCRIPTS_PACKAGE PACKAGE_DIR
set -euo pipefail
package=$1 first=$2
fail() { echo "FAILED: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
second=$work/another/place/for-the-second-build
start=$SECONDS
"$package" "$second" > "$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "the second build failed"; }
echo "second build: $((SECONDS - start)) s"
status=0
for deb in "$first"/*.deb; do
  name=$(basename "$deb")
  [[ -f $second/$name ]] || { echo "FAILED: the second build made no $name"; status=1; continue; }
  sha256sum "$deb" "$second/$name" | sed "s|$work|...|"
  if ! cmp -s "$deb" "$second/$name"; then
    echo "FAILED: $name differs between the two builds; the files that differ:"
    mkdir -p "$work/x/1" "$work/x/2"
    dpkg-deb -R "$deb" "$work/x/1"
    dpkg-deb -R "$second/$name" "$work/x/2"
    diff -rq "$work/x/1" "$work/x/2" | head -20 || true
    rm -rf "$work/x"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "ok: every package of the second build is the same, byte for byte"
exit $status
