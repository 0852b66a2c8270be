#!/usr/bin/env bash
# Runs the README's commands as a newcomer types them, in a fresh copy of the
# sources (the files git tracks, as a clone would have them):
# - the build-only block (the one with `cmake --preset tool`), with GoogleTest
#   and Google Benchmark hidden from CMake, as on a machine that has only the
#   build's packages; it must make the tool and nothing else;
# - every `quizdeck ...` line of the README's command blocks, with that tool,
#   in a folder holding the card files the lines name; each must succeed.
# Exits 77, the test's skip status, when the sources are not a git checkout.
#
# Usage: readme_commands_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$source_dir is not a git checkout"
readme=$source_dir/README.md

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/quizdeck
mkdir "$clone"
# What a clone holds: tracked files and new ones git would add, as they are now.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -xf - -C "$clone"

# The README's shell blocks, one command a line, comments and prompts left out.
commands() {
  awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$readme" |
    sed -e 's/[[:space:]]\+# .*$//' -e 's/[[:space:]]*$//' | grep -v '^$' || true
}
build_block=$(awk '/^```sh$/ { inside = 1; block = ""; next }
                   /^```/ && inside { if (block ~ /cmake --preset tool/) printf "%s", block; inside = 0; next }
                   inside { block = block $0 "\n" }' "$readme" | sed -e 's/[[:space:]]\+# .*$//')
[[ -n "$build_block" ]] || fail "the README has no block with the build-only command (cmake --preset tool)"
echo "the README's build-only block:"
echo "$build_block"

# cmake as installed, but finding neither GoogleTest nor Google Benchmark.
real_cmake=$(command -v cmake)
mkdir "$work/bin"
cat > "$work/bin/cmake" <<EOF
#!/usr/bin/env bash
if [[ \$1 == --preset ]]; then
  exec "$real_cmake" "\$@" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
fi
exec "$real_cmake" "\$@"
EOF
chmod +x "$work/bin/cmake"

if ! (cd "$clone" && PATH="$work/bin:$PATH" CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} \
        bash -euo pipefail -c "$build_block") > "$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"; fail "the README's build-only command failed"
fi
tool=$clone/build-tool/bin/quizdeck
[[ -x $tool ]] || { tail -n 20 "$work/build.log"; fail "the build-only command made no build-tool/bin/quizdeck"; }
built=$(ls "$clone/build-tool/bin")
[[ $built == quizdeck ]] || fail "the build-only command built more than the tool: $built"
if ldd "$tool" | grep -q 'libQt'; then fail "the tool links Qt"; fi
# Built in parallel: Ninja's log (start and end of each step, in ms) has two
# compilations at the same time.
ninja_log=$clone/build-tool/.ninja_log
[[ -f $ninja_log ]] || fail "the tool preset did not build with Ninja, which builds in parallel by default"
awk -F'\t' '!/^#/ { start[NR] = $1; end[NR] = $2 }
             END { for (i in start) for (j in start) if (i != j && start[j] >= start[i] && start[j] < end[i]) exit 0; exit 1 }' \
    "$ninja_log" || fail "the tool's build ran one step at a time"
echo "ok: the build-only command made $("$tool" --version) and nothing else"

# --- The tool's commands, as the README gives them ------------------------------
cards=$work/cards
mkdir "$cards"
cd "$cards"
printf 'la m\xc3\xa8re\nthe mother\nle p\xc3\xa8re\nthe father\n' > french.txt
cp french.txt verbs.txt
cp french.txt cards.txt
cp french.txt week1.txt
cp french.txt week2.txt
printf 'chat\tcat\nchien\tdog\n' > unit1.tsv
printf 'question,answer\n"Paris, FR",capital\n' > unit2.csv
# A workbook as LibreOffice saves one.
cp "$clone/tests/import/sheet/fixtures/libreoffice-words.xlsx" words.xlsx

ran=0
while IFS= read -r line; do
  [[ $line == quizdeck\ * ]] || continue
  echo "\$ $line"
  if ! PATH="$(dirname "$tool"):$PATH" bash -euo pipefail -c "$line" < /dev/null > "$work/out.log" 2>&1; then
    cat "$work/out.log"; fail "the README's command failed: $line"
  fi
  ran=$((ran + 1))
done < <(commands)
[[ $ran -gt 0 ]] || fail "the README holds no quizdeck command"
for deck in french.8xp unit1.8xp unit2.8xp VERBS.8xp deck.8xp words.8xp; do
  [[ -s $deck ]] || fail "the README's commands wrote no $deck"
done
echo "ok: all $ran quizdeck commands of the README work as written"
echo "PASSED"
