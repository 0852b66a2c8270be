#!/usr/bin/env bash
# How long `quizdeck build` of the largest deck (250 cards, 14 characters a
# side) takes next to `cp` of the 7,584-byte deck it writes, and its peak
# resident memory. A measurement, not a test: run it by hand after a build.
#
#   bench/cli_startup.sh [path/to/quizdeck]
#
# Needs hyperfine and GNU time (Debian packages hyperfine and time); they are
# not project dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."
quizdeck=${1:-build/bin/quizdeck}
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install hyperfine time)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/cli/fixtures/largest.txt "$work/largest.txt"
"$quizdeck" build "$work/largest.txt"
size=$(stat -c %s "$work/largest.8xp")
echo "deck: $size bytes"

hyperfine --shell=none --warmup 50 --runs 1000 --export-json "$work/times.json" \
  "$quizdeck build $work/largest.txt" \
  "cp $work/largest.8xp $work/copy.8xp"

python3 - "$work/times.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
build, copy = (r["median"] * 1000 for r in runs)
print(f"median: quizdeck build {build:.2f} ms, cp {copy:.2f} ms, ratio {build / copy:.2f} (target < 2)")
PY

peak=0
for _ in 1 2 3 4 5; do
  kb=$(/usr/bin/time -f %M "$quizdeck" build "$work/largest.txt" 2>&1 >/dev/null | tail -1)
  (( kb > peak )) && peak=$kb
done
echo "peak resident memory: $peak KB (target < 5120 KB)"
