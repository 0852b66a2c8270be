#!/usr/bin/env bash
# Checks the Debian package that scripts/package built (in PACKAGE_DIR, by
# the test before this one) as Debian's reviewers do: its fields, lintian on
# the binary packages and on the source package, the debugging symbols apart.
# Then unpacks it into a scratch root that only root may write, and has an
# ordinary user (nobody) use both installed programs: each must write the
# default deck. The programs' own folder is not writable for that user, so
# this proves the scratch files go to the user's private folder.
#
# Needs root (to own the scratch root and to become nobody); exits 77, the
# test's skip status, with the reason when it is not root or a tool is missing.
set -euo pipefail

package_dir="" version="" programs="" close_helper="" window_driver="" license="" anki_package=""
workbook=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --package-dir) package_dir=$2 ;;
    --version) version=$2 ;;
    --programs) programs=$2 ;;
    --close-helper) close_helper=$2 ;;
    --window-driver) window_driver=$2 ;;
    --license) license=$2 ;;
    --anki-package) anki_package=$2 ;;
    --workbook) workbook=$2 ;;
    *) echo "unknown argument $1"; exit 2 ;;
  esac
  shift 2
done

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[[ $(id -u) -eq 0 ]] || skip "needs root to own the install folder and to run as the user nobody"
for tool in dpkg-deb setpriv timeout lintian; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -n "$programs" ]] || skip "neither quizdeck nor quizdeck-gui is built"
has_program() { [[ ",$programs," == *",$1,"* ]]; }

nobody=65534
as_nobody() { setpriv --reuid=$nobody --regid=$nobody --clear-groups "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# nobody runs only what lies in here: the build and the sources may be in a
# folder that only their owner can enter (a clone in root's home).
folder=$work
while [[ $folder != / ]]; do
  folder=$(dirname "$folder")
  [[ $(stat -L -c %A "$folder") == *[xt] ]] \
    || skip "the temporary folder $work is out of reach of other users ($folder is closed to them); set TMPDIR to an open one"
done

# The default deck: the window's four sample lines, calculator name QDECK.
# Written out by hand from the file layout, one field a row.
expected_rows=(
  2a2a54493833462a                          # signature "**TI83F*"
  1a0a00                                    # signature tail
  4d656d6f72697175657374205175697a6465636b  # comment "Memoriquest Quizdeck"
  00000000000000000000000000000000000000000000  # ... zero-padded to 42 bytes
  4700                                      # data section length 71 = 19 + 52
  0d00                                      # entry header length 13
  3600                                      # variable data length 54 = 2 + 52
  06                                        # protected program
  514445434b000000                          # name "QDECK", zero-padded
  00 00                                     # version, flags
  3600                                      # variable data length again
  3400                                      # program length 52
  9a 02 1c00                                # set marker, 2 cards, split offset 28
  5175657374696f6e20233100                  # "Question #1"
  5175657374696f6e20233200                  # "Question #2"
  ac00                                      # question-section marker
  416e7377657220233100                      # "Answer #1"
  416e7377657220233200                      # "Answer #2"
  af00                                      # answer-section marker
  9011                                      # checksum: bytes 55..125 sum to 4,496
)
expected_hex=$(printf '%s' "${expected_rows[@]}")
for ((i = 0; i < ${#expected_hex}; i += 2)); do printf "\\x${expected_hex:i:2}"; done > "$work/expected.8xp"
[[ $(stat -c %s "$work/expected.8xp") -eq 128 ]] || fail "the expected deck fixture is not 128 bytes"

check_deck() {  # FILE WHAT
  [[ -f "$1" ]] || fail "$2 wrote no deck at $1"
  if ! cmp -s "$work/expected.8xp" "$1"; then
    echo "expected:"; od -A d -t x1 "$work/expected.8xp"
    echo "written by $2:"; od -A d -t x1 "$1"
    fail "$2 wrote a deck that differs from the default deck"
  fi
  echo "ok: $2 wrote the 128-byte default deck"
}

# --- The package ----------------------------------------------------------------
debs=("$package_dir"/quizdeck_*.deb)
[[ -f "${debs[0]}" && ${#debs[@]} -eq 1 ]] || fail "scripts/package made no single quizdeck .deb in $package_dir"
deb=${debs[0]}
dbgsym=("$package_dir"/quizdeck-dbgsym_*.deb)
[[ -f "${dbgsym[0]}" ]] || fail "scripts/package made no quizdeck-dbgsym package"
dsc=("$package_dir"/quizdeck_*.dsc)
[[ -f "${dsc[0]}" ]] || fail "scripts/package made no source package"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; $(basename "${dbgsym[0]}"), $(basename "${dsc[0]}")"

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == quizdeck ]] || fail "package name is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "package version is '$(field Version)', not $version"
[[ $(field Section) == education ]] || fail "section is '$(field Section)'"
[[ $(field Maintainer) == *"<"*"@"*">" ]] || fail "maintainer '$(field Maintainer)' has no address"
[[ -n $(field Description) ]] || fail "no description"
depends=$(field Depends)
echo "Depends: $depends"
[[ $depends == *libc6* ]] || fail "dpkg-shlibdeps found no libc6 dependency"
if has_program quizdeck-gui; then
  [[ $depends == *libqt6widgets6* ]] || fail "the window's Qt libraries are not among the dependencies"
  [[ $depends == *fonts-dejavu-extra* ]] || fail "the window's font package is not among the dependencies"
fi
[[ $(field Suggests) == tilp2 ]] || fail "the package does not suggest tilp2, which sends decks to the calculator"

# lintian as Debian's reviewers run it, every tag shown, on the binary
# packages and on the source package: none may remain.
# The two binary packages go together (the symbols' package points to the other).
for checked in "$deb ${dbgsym[0]}" "${dsc[0]}"; do
  # shellcheck disable=SC2086  # two file names in one word, split on purpose
  lintian --pedantic --display-info $checked > "$work/lintian.log" 2>&1 || true
  tags=$(grep -E '^[EWIPXN]: ' "$work/lintian.log" || true)
  [[ -z "$tags" ]] || { cat "$work/lintian.log"; fail "lintian reports on $checked: $tags"; }
  echo "lintian --pedantic $(for file in $checked; do basename "$file"; done | tr '\n' ' '): no tags"
done

# A package from root-owned files only; nothing in it writable by others.
loose=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root" || substr($1, 9, 1) == "w"')
[[ -z "$loose" ]] || fail "files not owned by root or writable by others: $loose"

# --- Install it into a scratch root --------------------------------------------
root=$work/root
mkdir -m 755 "$root"
dpkg-deb --extract "$deb" "$root"
listing=$(cd "$root" && find . -type f | sort)
echo "$listing"
# The libraries the Anki package reader loads are the package's dependencies.
module=$(find "$root/usr/lib" -name anki-packages.so)
if [[ -n $module ]]; then
  for library in libminizip libsqlite3 libzstd; do
    if readelf -d "$module" | grep -q "NEEDED.*$library"; then
      [[ $depends == *"$library"* ]] || fail "the package reader uses $library; the package does not depend on it"
    fi
  done
fi
# The programs are stripped; their debugging symbols are in the -dbgsym
# package, under each program's build-id.
dpkg-deb --extract "${dbgsym[0]}" "$work/dbgsym"
for program in "$root"/usr/bin/* $module; do
  file -L "$program" | grep -q 'not stripped' && fail "$program is not stripped"
  id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
  [[ -n $id && -f $work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug ]] \
    || fail "no debugging symbols for $program (build-id '$id') in the -dbgsym package"
done
echo "ok: the programs are stripped, their symbols in $(basename "${dbgsym[0]}")"
expect_file() { [[ -f "$root/$1" ]] || fail "the package lacks /$1"; }
expect_file usr/share/doc/quizdeck/copyright
# The terms, machine-readable: the MIT (Expat) licence of LICENSE, whole.
copyright=$root/usr/share/doc/quizdeck/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
grep -qx 'Copyright: 2026 The Quizdeck developers' "$copyright" || fail "the copyright file names no holder"
if [[ -n "$license" ]]; then
  grep -qx 'Copyright (c) 2026 The Quizdeck developers' "$license" || fail "LICENSE names another holder"
  # The stanza's text, unfolded, against LICENSE from its permission notice on.
  # The stanza is the one paragraph whose License: Expat is followed by the text.
  stanza=$(awk '/^License: Expat$/ { n = 1; next } n && /^ / { sub(/^ /, ""); print ($0 == "." ? "" : $0); next } { n = 0 }' "$copyright")
  terms=$(sed -n '/^Permission is hereby granted/,$p' "$license")
  [[ "$stanza" == "$terms" ]] || { diff <(echo "$terms") <(echo "$stanza"); fail "the copyright file's licence differs from LICENSE"; }
fi
# Documents over 4 kB are compressed, as Debian's policy asks.
expect_doc() {  # PATH under usr/share/doc/quizdeck
  local doc=$root/usr/share/doc/quizdeck/$1
  if [[ -f $doc ]]; then
    [[ $(stat -c %s "$doc") -le 4096 || $1 == *.png ]] || fail "/usr/share/doc/quizdeck/$1 is over 4 kB and not compressed"
  else
    [[ -f $doc.gz ]] || fail "the package lacks /usr/share/doc/quizdeck/$1"
  fi
}
expect_doc README.md
# Every page the README links to is installed beside it.
for linked in $(zcat -f "$root"/usr/share/doc/quizdeck/README.md* | grep -o '](docs/[^)#]*' | sed 's/^](//' | sort -u); do
  expect_doc "$linked"
done
expect_file usr/share/doc/quizdeck/changelog.gz
changelog=$(zcat "$root/usr/share/doc/quizdeck/changelog.gz")
[[ ${changelog%%$'\n'*} == "quizdeck ($version) "* ]] \
  || fail "the changelog's newest entry is not for version $version"
# Each manual page names the version it describes.
check_man_page() {  # PAGE
  expect_file usr/share/man/man1/$1.1.gz
  local page rendered
  page=$(zcat "$root/usr/share/man/man1/$1.1.gz")
  grep -q "^\.TH .*\"Quizdeck $version\"" <<<"$page" \
    || fail "the manual page $1(1) is not marked Quizdeck $version"
  if command -v man >/dev/null; then
    rendered=$(man -l "$root/usr/share/man/man1/$1.1.gz" 2>/dev/null)
    grep -q "^NAME" <<<"$rendered" \
      || fail "the installed manual page $1(1) does not render"
  fi
}
expect_file usr/share/mime/packages/org.quizdeck.Quizdeck.xml
if has_program quizdeck; then
  expect_file usr/bin/quizdeck
  check_man_page quizdeck
  expect_file usr/share/bash-completion/completions/quizdeck
  expect_file usr/share/zsh/vendor-completions/_quizdeck
  expect_file usr/share/fish/vendor_completions.d/quizdeck.fish
fi
if has_program quizdeck-gui; then
  expect_file usr/bin/quizdeck-gui
  check_man_page quizdeck-gui
  desktop=usr/share/applications/org.quizdeck.Quizdeck.desktop
  expect_file $desktop
  expect_file usr/share/metainfo/org.quizdeck.Quizdeck.metainfo.xml
  expect_file usr/share/icons/hicolor/scalable/apps/org.quizdeck.Quizdeck.svg
  for size in 16 22 24 32 48 64 128 256; do
    expect_file usr/share/icons/hicolor/${size}x${size}/apps/org.quizdeck.Quizdeck.png
  done
  # What the desktop menu reads: the name, the category, a program that is there.
  grep -qx 'Name=Quizdeck' "$root/$desktop" || fail "the menu entry is not named Quizdeck"
  grep -qx 'Categories=Education;' "$root/$desktop" || fail "the menu entry is not under Education"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/$desktop")
  [[ -x "$root/usr/bin/$exec_program" ]] || fail "the menu entry starts '$exec_program', which is not in the package"
  # Files given to it ("Open With", a drop on its icon) open in the window;
  # it lists what the window opens (checked with GIO in the file-type test).
  grep -qx 'Exec=quizdeck-gui %F' "$root/$desktop" || fail "the menu entry does not pass the files it is given"
  grep -q '^MimeType=.*application/x-apkg;' "$root/$desktop" || fail "the menu entry lists no Anki packages"
fi

# --- Use it as an ordinary user --------------------------------------------------
home=$work/home
mkdir -m 700 "$home" "$home/Desktop"
mkdir -m 700 "$work/runtime"
chown -R $nobody:$nobody "$home" "$work/runtime"
if as_nobody test -w "$root/usr/bin"; then fail "nobody can write the install folder; the test proves nothing"; fi

if has_program quizdeck; then
  printf 'Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n' > "$home/qdeck.txt"
  chown $nobody:$nobody "$home/qdeck.txt"
  # No XDG_RUNTIME_DIR here: the fallback is then the user's cache folder.
  if ! (cd "$home" && timeout 30 env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
          setpriv --reuid=$nobody --regid=$nobody --clear-groups \
          "$root/usr/bin/quizdeck" build qdeck.txt) > "$work/cli.log" 2>&1; then
    cat "$work/cli.log"; fail "the installed quizdeck build failed as nobody"
  fi
  cat "$work/cli.log"
  check_deck "$home/qdeck.8xp" "the installed quizdeck build, as nobody"
  if compgen -G "$home/.cache/quizdeck/~tmp*.tmp" >/dev/null; then
    ls -la "$home/.cache/quizdeck"; fail "quizdeck left scratch files behind"
  fi

  # The package reader is loaded only for a package: the program itself
  # needs none of its libraries, and finds the reader where it is installed.
  if [[ -n "$anki_package" ]]; then
    needed=$(readelf -d "$root/usr/bin/quizdeck" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    grep -Eq 'minizip|sqlite|zstd|libz\.|expat' <<<"$needed" && fail "quizdeck loads the package libraries on every run: $needed"
    cp "$anki_package" "$home/cards.apkg"
    chown $nobody:$nobody "$home/cards.apkg"
    if ! (cd "$home" && timeout 30 env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
            setpriv --reuid=$nobody --regid=$nobody --clear-groups \
            "$root/usr/bin/quizdeck" build cards.apkg) > "$work/cli.log" 2>&1; then
      cat "$work/cli.log"; fail "the installed quizdeck did not read an Anki package as nobody"
    fi
    [[ -s "$home/cards.8xp" ]] || fail "the installed quizdeck wrote no deck from the Anki package"
  fi
  # A workbook goes through the same module.
  if [[ -n "$workbook" ]]; then
    cp "$workbook" "$home/words.xlsx"
    chown $nobody:$nobody "$home/words.xlsx"
    if ! (cd "$home" && timeout 30 env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
            setpriv --reuid=$nobody --regid=$nobody --clear-groups \
            "$root/usr/bin/quizdeck" build words.xlsx) > "$work/cli.log" 2>&1; then
      cat "$work/cli.log"; fail "the installed quizdeck did not read a workbook as nobody"
    fi
    [[ -s "$home/words.8xp" ]] || fail "the installed quizdeck wrote no deck from the workbook"
    echo "ok: the installed quizdeck built a workbook, as nobody"
  fi
fi

if has_program quizdeck-gui; then
  [[ -n "$close_helper" ]] || skip "the window part needs libX11 headers for request_window_close (package libx11-dev)"
  # The drivers and the close helper, copied where nobody can run them, laid
  # out as in the sources (the drivers load ../support/wait_for.sh).
  drivers=$(dirname "$window_driver")
  mkdir -p "$work/tests/packaging" "$work/tests/support"
  cp "$drivers"/{drive_installed_window.sh,hear_installed_window.sh,read_window_aloud.py} "$work/tests/packaging/"
  cp "$drivers/../support/wait_for.sh" "$work/tests/support/"
  cp "$close_helper" "$work/tests/request_window_close"
  chmod -R a+rX "$work/tests"
  window_driver=$work/tests/packaging/drive_installed_window.sh
  close_helper=$work/tests/request_window_close
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (packages xvfb, xdotool)"
  done
  # Run the window under a private X server, all as nobody; the driver times
  # out every wait, and the whole run is bounded here as well.
  if ! timeout 120 env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
         setpriv --reuid=$nobody --regid=$nobody --clear-groups \
         bash "$window_driver" "$root/usr/bin/quizdeck-gui" "$close_helper" "$work/runtime/quizdeck" \
         > "$work/window.log" 2>&1; then
    cat "$work/window.log"; fail "driving the installed window as nobody failed"
  fi
  cat "$work/window.log"
  check_deck "$home/Desktop/Quizdeck.8xp" "the installed window's Write, as nobody"

  # Started with a card file, and read by a screen reader.
  for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (packages dbus, at-spi2-core)"
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi is not installed (package python3-pyatspi)"
  printf 'chat\tcat\nchien\tdog\n' > "$home/quizlet.txt"
  chown $nobody:$nobody "$home/quizlet.txt"
  if ! timeout 90 env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
         setpriv --reuid=$nobody --regid=$nobody --clear-groups \
         bash "$(dirname "$window_driver")/hear_installed_window.sh" "$root/usr/bin/quizdeck-gui" "$home/quizlet.txt" \
         > "$work/a11y.log" 2>&1; then
    cat "$work/a11y.log"; fail "the installed window, started with a card file, did not read as expected"
  fi
  cat "$work/a11y.log"
fi
echo "PASSED"
