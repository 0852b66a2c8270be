#!/usr/bin/python3
"""What a screen reader hears of the running window, through AT-SPI: the
accessible name, role and text of each box of the window titled Form1.

Writes one line a box to OUT_FILE, "NAME|ROLE|TEXT" (the text with line
breaks as \\n), in the order a screen reader walks the window. Waits up to
20 s for the window to appear on the accessibility bus.

Usage: read_window_aloud.py OUT_FILE
"""
import sys
import time

import pyatspi


def boxes(node):
    """The editable text boxes under `node`, depth first."""
    for child in node:
        if child is None:
            continue
        if child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT):
            yield child
        yield from boxes(child)


def find_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == "Form1":
                return window
    return None


def main():
    deadline = time.monotonic() + 20
    window = find_window()
    while window is None and time.monotonic() < deadline:
        time.sleep(0.2)
        window = find_window()
    if window is None:
        print("no window named Form1 on the accessibility bus", file=sys.stderr)
        return 1
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        for box in boxes(window):
            text = box.queryText()
            content = text.getText(0, text.characterCount)
            out.write("%s|%s|%s\n" % (box.name, box.getRoleName(), content.replace("\n", "\\n")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
