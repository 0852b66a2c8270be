#!/usr/bin/env bash
# The deck file type, as a desktop resolves it: shared-mime-info accepts the
# package file; alone it names decks by their "**TI83F*" signature; beside
# TiLP's own definition (Debian's tilp2) every *.8xp stays TiLP's type, so
# file managers keep offering TiLP for it. Anki's packages (.apkg, .colpkg)
# get types of their own, and the menu entry offers Quizdeck for what the
# window opens. GIO answers, as file managers ask.
# Usage: deck_file_type_test.sh OUR_MIME_XML TILP_MIME_XML QUIZDECK DESKTOP_ENTRY
set -euo pipefail
ours=$1 tilp=$2 quizdeck=$3 desktop=$4
for tool in update-mime-database update-desktop-database gio; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (packages shared-mime-info, libglib2.0-bin)"; exit 1; }
done
[[ -f "$tilp" ]] || { echo "TiLP's MIME definition $tilp is missing (package tilp2)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'Question #1\nAnswer #1\n' > "$work/cards.txt"
"$quizdeck" build -q "$work/cards.txt" -o "$work/french.8xp"
cp "$work/french.8xp" "$work/french.deck"   # a deck whose name says nothing
: > "$work/empty.8xp"                        # named like a deck, no signature yet

status=0
# A private database holding only the given definitions.
database() {  # NAME XML...
  local data=$work/$1
  shift
  mkdir -p "$data/mime/packages" "$data/home"
  cp "$@" "$data/mime/packages/"
  # Prints nothing for a clean file; it complains about unknown or broken elements.
  local complaints
  complaints=$(XDG_DATA_DIRS=$data update-mime-database "$data/mime" 2>&1)
  if [[ -n "$complaints" ]]; then echo "update-mime-database: $complaints"; status=1; fi
}
expect_type() {  # DATABASE FILE TYPE
  local got
  got=$(XDG_DATA_HOME=$work/$1/home XDG_DATA_DIRS=$work/$1 gio info -a standard::content-type "$work/$2" \
          | sed -n 's/^ *standard::content-type: //p')
  if [[ "$got" == "$3" ]]; then
    echo "ok: $2 is $3 ($1)"
  else
    echo "FAILED: $2 is '$got', expected $3 ($1)"
    status=1
  fi
}

database alone "$ours"
expect_type alone french.8xp application/x-ti83plus-program
expect_type alone french.deck application/x-ti83plus-program
grep -q '^application/x-ti83plus-program application/x-tilp$' "$work/alone/mime/subclasses" \
  || { echo "FAILED: our type is not a kind of TiLP's"; status=1; }
if grep -q 'x-ti83plus-program' "$work/alone/mime/globs2"; then
  echo "FAILED: our type claims a name pattern, which would take files from TiLP:"
  grep 'x-ti83plus-program' "$work/alone/mime/globs2"
  status=1
fi

# Anki's packages, by name (the bytes are a zip's, as Anki writes them).
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$work/Spanish.apkg"
cp "$work/Spanish.apkg" "$work/collection.colpkg"
expect_type alone Spanish.apkg application/x-apkg
expect_type alone collection.colpkg application/x-colpkg

# The menu entry: Quizdeck is offered for each type the window opens.
mkdir -p "$work/alone/applications"
cp "$desktop" "$work/alone/applications/"
update-desktop-database "$work/alone/applications"
app=$(basename "$desktop")
# GIO lists an entry only when the program it starts is on the PATH.
mkdir -p "$work/bin"
printf '#!/bin/sh\n' > "$work/bin/quizdeck-gui"
chmod +x "$work/bin/quizdeck-gui"
for type in application/x-ti83plus-program application/x-apkg application/x-colpkg text/csv \
            text/tab-separated-values text/plain; do
  offered=$(PATH=$work/bin:$PATH XDG_DATA_HOME=$work/alone/home XDG_DATA_DIRS=$work/alone XDG_CONFIG_HOME=$work/alone/home \
              XDG_CONFIG_DIRS=$work/alone gio mime "$type" 2>&1 || true)
  if grep -q "^[[:space:]]*$app\$" <<<"$offered"; then
    echo "ok: $app is offered for $type"
  else
    echo "FAILED: $app is not offered for $type:"; echo "$offered"; status=1
  fi
done

database both "$ours" "$tilp"
# What TiLP alone makes of them, to compare against.
database tilp "$tilp"
for file in french.8xp french.deck empty.8xp; do
  tilp_type=$(XDG_DATA_HOME=$work/tilp/home XDG_DATA_DIRS=$work/tilp gio info -a standard::content-type \
                "$work/$file" | sed -n 's/^ *standard::content-type: //p')
  expect_type both "$file" "$tilp_type"
done
expect_type both french.8xp application/x-tilp
exit $status
