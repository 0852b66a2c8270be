#!/usr/bin/env bash
# Cost per file of one `quizdeck build` call over many small inputs, at 250,
# 1,000, 4,000 and 10,000 files, as new decks and as decks replacing older
# ones (which are flushed to the disk), beside `cp -t` of the same files; and
# the cost of the flush for the largest deck. A measurement, not a test: run
# it by hand after a build. The folder is on the file system of $TMPDIR.
#
#   [BENCH_RUNS=N] bench/batch_build.sh [path/to/quizdeck] [counts...]
#
# Needs hyperfine (Debian package hyperfine); it is not a project dependency.
set -euo pipefail
cd "$(dirname "$0")/.."
quizdeck=$(realpath "${1:-build/bin/quizdeck}")
shift || true
counts=("$@")
(( ${#counts[@]} )) || counts=(250 1000 4000 10000)
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median_ms() {  # the median of the one command in hyperfine's JSON, in ms
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"]*1000)' "$1"
}

printf '%-6s %14s %14s %14s %12s\n' files "new ms/file" "replace ms/file" "cp -t ms/file" "new / cp"
for n in "${counts[@]}"; do
  dir=$work/$n
  mkdir -p "$dir/in" "$dir/copy"
  for ((i = 0; i < n; i++)); do printf 'Q%d\r\nA%d\r\n' "$i" "$i" >"$dir/in/c$i.txt"; done
  runs=${BENCH_RUNS:-$(( n >= 4000 ? 5 : 15 ))}
  (cd "$dir/in" && hyperfine --shell=bash --style=none --warmup 1 --runs "$runs" \
    --prepare "rm -f $dir/in/*.8xp" --export-json "$dir/new.json" "$quizdeck build -q c*.txt" >/dev/null 2>&1)
  (cd "$dir/in" && hyperfine --shell=bash --style=none --warmup 1 --runs "$runs" \
    --export-json "$dir/replace.json" "$quizdeck build -q c*.txt" >/dev/null 2>&1)
  (cd "$dir/in" && hyperfine --shell=bash --style=none --warmup 1 --runs "$runs" \
    --prepare "rm -f $dir/copy/*" --export-json "$dir/cp.json" "cp -t $dir/copy c*.txt" >/dev/null 2>&1)
  new=$(median_ms "$dir/new.json") replace=$(median_ms "$dir/replace.json") copy=$(median_ms "$dir/cp.json")
  python3 -c 'import sys; n,a,b,c=map(float,sys.argv[1:]); print(f"{int(n):<6} {a/n:14.4f} {b/n:14.4f} {c/n:14.4f} {a/c:12.2f}")' \
    "$n" "$new" "$replace" "$copy"
  rm -rf "$dir"
done

# The flush: the largest deck built new (not flushed), replacing an older
# one (flushed, with its folder), beside cp and a durable copy.
cp tests/cli/fixtures/largest.txt "$work/largest.txt"
"$quizdeck" build -q "$work/largest.txt"
hyperfine --shell=none --style=none --warmup 20 --runs 300 --export-json "$work/one.json" \
  --prepare "rm -f $work/largest.8xp" "$quizdeck build -q $work/largest.txt" \
  >/dev/null 2>&1
new=$(median_ms "$work/one.json")
"$quizdeck" build -q "$work/largest.txt"
hyperfine --shell=none --style=none --warmup 20 --runs 300 --export-json "$work/one.json" \
  "$quizdeck build -q $work/largest.txt" >/dev/null 2>&1
replace=$(median_ms "$work/one.json")
hyperfine --shell=none --style=none --warmup 20 --runs 300 --export-json "$work/one.json" \
  "cp $work/largest.8xp $work/copy.8xp" >/dev/null 2>&1
copy=$(median_ms "$work/one.json")
hyperfine --shell=none --style=none --warmup 20 --runs 300 --export-json "$work/one.json" \
  "dd if=$work/largest.8xp of=$work/copy.8xp conv=fsync status=none" >/dev/null 2>&1
durable=$(median_ms "$work/one.json")
python3 -c 'import sys; a,b,c,d=map(float,sys.argv[1:]); print(f"largest deck: new {a:.2f} ms (/ cp {a/c:.2f}), replacing {b:.2f} ms (/ dd conv=fsync {b/d:.2f}); cp {c:.2f} ms, dd conv=fsync {d:.2f} ms")' \
  "$new" "$replace" "$copy" "$durable"
