#!/usr/bin/python3
"""Writes the window's font for the page: DejaVu Sans Condensed (the font
ui/window_layout.h measures every caption in), cut down to the characters a
card can hold (Windows-1252) and packed as WOFF2, so every caption fits its
box on any computer and no font is fetched from elsewhere.

Usage: make_font.py OUT.woff2   (Debian's python3-fonttools, python3-brotli)
"""
import sys

from fontTools import subset

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"


def windows1252_characters():
    chars = set()
    for byte in range(0x20, 0x100):
        try:
            chars.add(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            pass  # the five codes Windows leaves undefined
    return "".join(sorted(chars))


def main(out):
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # the font's name and licence stay with it
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamps
    font = subset.load_font(SOURCE, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=windows1252_characters())
    subsetter.subset(font)
    subset.save_font(font, out, options)


if __name__ == "__main__":
    main(sys.argv[1])
