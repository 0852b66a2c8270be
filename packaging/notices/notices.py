#!/usr/bin/python3
"""Writes the third-party notices of one of Quizdeck's builds: the terms of
every part of someone else's that the build carries, each given in full as
its authors ask, once in this folder and put together here for each build.

Usage: notices.py windows|web OUT
  windows: THIRD-PARTY-NOTICES.txt of the zip and the installer (LF line
           ends; scripts/package-windows makes them CR LF)
  web:     notices.txt of the web page, with Quizdeck's own licence first
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def readers(zlib_origin):
    """The readers of Anki packages and spreadsheets, in both builds: minizip,
    SQLite, zstd and expat built from Debian's sources, zlib as the build
    takes it."""
    return [
        ("zlib (compression, for Anki packages and spreadsheets)", zlib_origin, "zlib.txt"),
        ("minizip (zip files, for Anki packages and spreadsheets)",
         "Built from Debian's source package minizip, version 1.1", "minizip.txt"),
        ("SQLite (the collection inside Anki packages)",
         "Built from Debian's source package sqlite3, version 3.40.1", "sqlite.txt"),
        ("Zstandard (compressed collections in Anki packages)",
         "Built from Debian's source package libzstd, version 1.5.4", "zstd.txt"),
        ("expat (the XML inside spreadsheets)", "Built from Debian's source package expat, version 2.5.0", "expat.txt"),
    ]


BUILDS = {
    "windows": {
        "title": "Quizdeck for Windows: third-party notices",
        "intro": ("quizdeck.exe and quizdeck-gui.exe are Quizdeck's own code, under the MIT\n"
                  "licence in LICENSE.txt, linked statically with the parts below: each is\n"
                  "inside the programs, and each comes with its authors' terms, given here in\n"
                  "full as they ask."),
        "own_licence": False,
        "parts": readers("The Debian package libz-mingw-w64, version 1.2.13") + [
            ("CLI11 (the command line of quizdeck.exe)", "The Debian package libcli11-dev", "cli11.txt"),
            ("winpthreads (threads)", "part of mingw-w64, Debian package mingw-w64-x86-64-dev", "winpthreads.txt"),
            ("The mingw-w64 runtime (program start-up and the C library's glue)",
             "The Debian package mingw-w64-x86-64-dev", "mingw-w64-runtime.txt"),
            ("GCC's runtime and C++ standard library (libgcc, libstdc++)",
             "The Debian package g++-mingw-w64-x86-64-posix", "gcc-runtime.txt"),
        ],
    },
    "web": {
        "title": "Quizdeck in the browser: notices",
        "intro": ("The page (index.html, page.js, quizdeck.mjs and quizdeck.wasm) is Quizdeck's\n"
                  "own code, under the MIT licence below, compiled with Emscripten, whose\n"
                  "runtime and C library are inside it. The reader of Anki packages and\n"
                  "spreadsheets (quizdeck-packages.mjs and .wasm), loaded when such a file is\n"
                  "opened, carries zlib, minizip, SQLite, Zstandard and expat as well; the\n"
                  "window's font is window-font.woff2. Each part comes with its authors'\n"
                  "terms, given here in full as they ask."),
        "own_licence": True,
        "parts": readers("Built from Debian's source package zlib, version 1.2.13") + [
            ("Emscripten (the page's JavaScript runtime and system libraries)",
             "The Debian package emscripten, version 3.1.6", "emscripten.txt"),
            ("musl (the C library, as Emscripten carries it)", "part of the Debian package emscripten, version 3.1.6",
             "musl.txt"),
            ("DejaVu Sans Condensed (the window's font, cut to the characters it shows)",
             "The Debian package fonts-dejavu-extra, version 2.37", "dejavu.txt"),
        ],
    },
}


def section(title, underline):
    return f"{title}\n{underline * len(title)}\n\n"


def notices(build):
    shape = BUILDS[build]
    text = section(shape["title"], "=") + shape["intro"] + "\n\n\n"
    if shape["own_licence"]:
        text += section("Quizdeck", "-") + (ROOT / "LICENSE").read_text().rstrip("\n") + "\n\n\n"
    text += "\n\n".join(section(title, "-") + origin + "\n\n" + (HERE / part).read_text()
                        for title, origin, part in shape["parts"])
    return text


def main(build, out):
    if build not in BUILDS:
        sys.exit(f"notices.py: no build named {build}: give one of {', '.join(BUILDS)}")
    pathlib.Path(out).write_text(notices(build))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
