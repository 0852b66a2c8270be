#!/usr/bin/env bash
# Tab completion as each shell does it: the bash completion loaded into a
# bash child with bash-completion, the fish one asked through fish's own
# `complete -C`, the zsh one run with zsh's completion built-ins standing in.
# Each is asked for the words after a command line and must offer the
# commands, the options (all that --help lists), the values of --format and
# --encoding, and file names (decks only for dump; none for a free text such
# as a separator).
# Usage: shell_completion_test.sh COMPLETIONS_FOLDER QUIZDECK
set -euo pipefail
completions=$(cd "$1" && pwd) quizdeck=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/cards/frog"
ln -s "$(cd "$(dirname "$quizdeck")" && pwd)/$(basename "$quizdeck")" "$work/bin/quizdeck"
touch "$work/cards/french.txt" "$work/cards/unit1.8xp"
export PATH=$work/bin:$PATH LC_ALL=C.UTF-8

bash_completion=/usr/share/bash-completion/bash_completion
[[ -f $bash_completion ]] || { echo "bash-completion is not installed (package bash-completion)"; exit 1; }

# Every option the help of COMMAND names: new options must complete untold.
help_options() { quizdeck "$@" --help | sed -n '/^Options:/,/^$/p' | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-z0-9-]*' |
                   grep -oE -- '--?[a-zA-Z][a-z0-9-]*' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

# LINE, then the words expected (sorted, a folder without its slash).
cases=(
  "quizdeck |build check dump help"
  "quizdeck bu|build"
  "quizdeck ch|check"
  "quizdeck -|$(help_options)"
  "quizdeck build -|$(help_options build)"
  "quizdeck check -|$(help_options check)"
  "quizdeck dump -|$(help_options dump)"
  "quizdeck build --fo|--format"
  "quizdeck build --format |csv lines tsv"
  "quizdeck build --format t|tsv"
  "quizdeck build --encoding |utf-8 windows-1252"
  "quizdeck check french.txt --encoding w|windows-1252"
  "quizdeck dump --format |lines tsv"
  "quizdeck help |build check dump help"
  "quizdeck help d|dump"
  "quizdeck help build |"
  "quizdeck build -n |"
  "quizdeck build --separator |"
  "quizdeck check --row-separator |"
  "quizdeck check -q fr|french.txt frog"
  "quizdeck build fr|french.txt frog"
  "quizdeck build -o u|unit1.8xp"
  "quizdeck dump |frog unit1.8xp"
)
lines=()
for c in "${cases[@]}"; do lines+=("${c%%|*}"); done

normalise() { sed 's/\t.*//; s#/$##' | grep -v '^$' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

status=0
compare() {  # SHELL ANSWERS_FILE
  local i=0 line expected got
  while IFS= read -r got; do
    line=${lines[i]} expected=${cases[i]#*|}
    if [[ "$got" == "$expected" ]]; then
      echo "ok ($1): '$line' offers: $got"
    else
      echo "FAILED ($1): '$line' offers '$got', expected '$expected'"
      status=1
    fi
    i=$((i + 1))
  done < "$2"
  [[ $i -eq ${#cases[@]} ]] || { echo "FAILED ($1): answered $i of ${#cases[@]} lines"; status=1; }
}

# --- bash -------------------------------------------------------------------
# Each line is split as readline splits it, then the completion function runs.
(cd "$work/cards" && bash --norc --noprofile -c '
  source "$1"; shift
  source "$1"; shift
  for line in "$@"; do
    COMP_LINE=$line COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quizdeck quizdeck "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sed "s#/\$##" | grep -v "^\$" | sort -u | tr "\n" " " | sed "s/ \$//"
    echo
  done' bash "$bash_completion" "$completions/quizdeck.bash" "${lines[@]}") > "$work/bash.answers"
compare bash "$work/bash.answers"

# --- fish -------------------------------------------------------------------
if command -v fish >/dev/null; then
  (cd "$work/cards" && fish --no-config -c '
    source $argv[1]
    for line in $argv[2..-1]
      set -l got (complete -C "$line" | string replace -r "\t.*" "" | string replace -r "/\$" "" | sort -u | string join " ")
      echo "$got"
    end' "$completions/quizdeck.fish" "${lines[@]}") > "$work/fish.answers"
  compare fish "$work/fish.answers"
else
  echo "FAILED: fish is not installed (package fish)"; status=1
fi

# --- zsh --------------------------------------------------------------------
# compadd and _files exist only inside the completion system; here functions
# stand in for them and print what they were given, files globbed as zsh would.
if command -v zsh >/dev/null; then
  (cd "$work/cards" && zsh -f -c '
    completion=$1; shift
    compadd() { [[ $1 == -- ]] && shift; print -l -- "$@" }
    setopt null_glob
    _files() { if [[ $1 == -g ]]; then print -l -- ${~2} *(/); else print -l -- *; fi }
    _message() { }
    _call_program() { shift; "$@" }
    for line in "$@"; do
      words=(${=line})
      [[ $line == *" " ]] && words+=("")
      CURRENT=$#words PREFIX=$words[-1]
      ( source $completion ) | grep -v "^\$" | { [[ -n $PREFIX ]] && grep -- "^$PREFIX" || cat } | sort -u | tr "\n" " " | sed "s/ \$//"
      echo
    done' zsh "$completions/_quizdeck" "${lines[@]}") > "$work/zsh.answers"
  compare zsh "$work/zsh.answers"
else
  echo "FAILED: zsh is not installed (package zsh)"; status=1
fi
exit $status
