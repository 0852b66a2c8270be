#!/usr/bin/env bash
# The manual page and the program's own --help name the same commands and
# options, so that neither drifts from the other.
set -euo pipefail
quizdeck=$1 page=$2
# The page's source with roff's \- as plain hyphens.
text=$(sed 's/\\-/-/g' "$page")
options() { grep -oE -- '(^|[ ,[(])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u; }

status=0
subcommands=$("$quizdeck" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF {print $1}')
[[ -n "$subcommands" ]] || { echo "quizdeck --help lists no commands"; exit 1; }
help_options=$("$quizdeck" --help | options)
for sub in $subcommands; do
  grep -qx "\.B quizdeck $sub" <<<"$text" || { echo "the page's synopsis lacks 'quizdeck $sub'"; status=1; }
  sub_options=$("$quizdeck" "$sub" --help | options)
  help_options+=$'\n'$sub_options
  for option in $sub_options; do
    grep -qF -- "$option" <<<"$text" || { echo "quizdeck $sub --help has $option; the page does not"; status=1; }
  done
done
for option in $(options <<<"$text"); do
  grep -qxF -- "$option" <<<"$help_options" || { echo "the page has $option; no --help of quizdeck does"; status=1; }
done
[[ $status -eq 0 ]] && echo "the manual page and --help agree on: "$subcommands" and their options"
exit $status
