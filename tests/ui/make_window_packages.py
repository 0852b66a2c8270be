#!/usr/bin/python3
"""Anki packages for the window's tests, made with the import tests' own
package writer (tests/import/anki/make_anki_packages.py), as Anki writes them.

Usage: make_window_packages.py OUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "import", "anki"))
import make_anki_packages as anki  # noqa: E402


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # One deck of two cards, besides Anki's empty Default deck.
    verbs = 1001
    notes = [
        (1600000000001, anki.BASIC, ["<b>comer</b>", "to eat"], [(verbs, 0)]),
        (1600000000002, anki.BASIC, ["hablar", "to&nbsp;speak"], [(verbs, 0)]),
    ]
    anki.package(os.path.join(out, "verbs.apkg"),
                 anki.current(notes, {anki.DEFAULT: "Default", verbs: "Spanish::Verbs"}))
    # Two decks, for the list to choose from.
    nouns = 1002
    notes.append((1600000000003, anki.BASIC, ["el gato", "the cat"], [(nouns, 0)]))
    anki.package(os.path.join(out, "two-decks.apkg"),
                 anki.current(notes, {anki.DEFAULT: "Default", verbs: "Spanish::Verbs", nouns: "Spanish::Nouns"}))


if __name__ == "__main__":
    main()
