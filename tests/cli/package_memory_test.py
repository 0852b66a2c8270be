#!/usr/bin/python3
"""A package of one large note is read within the memory the guides state:
144 MB and four times the package's size. Each package is checked by a
`quizdeck check` of its own, whose peak resident memory the system counts.

    package_memory_test.py QUIZDECK FIXTURE_MAKER_FOLDER
"""
import base64
import os
import subprocess
import sys
import tempfile

quizdeck, maker = sys.argv[1], sys.argv[2]
sys.path.insert(0, maker)
import make_anki_packages as anki  # noqa: E402

MB = 1000 * 1000


def one_note(path, question):
    anki.package(path, anki.current([(1600000000001, anki.BASIC, [question, "big"], [(anki.VERBS, 0)])], wal=False))


def peak_of_check(path):
    """The peak resident memory, in bytes, of one `quizdeck check` of `path`,
    and what it told."""
    with tempfile.TemporaryFile() as told:
        child = subprocess.Popen([quizdeck, "check", path], stdout=subprocess.DEVNULL, stderr=told)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        told.seek(0)
        return usage.ru_maxrss * 1024, child.returncode, told.read().decode("utf-8", "replace")


failed = False
with tempfile.TemporaryDirectory() as folder:
    cases = [
        # The largest note a small package may hold: its collection is
        # given 48 MiB, which its one field nearly fills.
        ("a 23 MB field in a package of 60 KB", lambda: "x" * (23 << 20)),
        # A field that does not compress: the package is as large as it.
        ("a 60 MB field in a package of 48 MB",
         lambda: base64.b64encode(os.urandom(45 << 20)).decode()[:60 << 20]),
    ]
    for name, field in cases:
        path = os.path.join(folder, "note.apkg")
        one_note(path, field())
        size = os.path.getsize(path)
        bound = 144 * MB + 4 * size
        peak, status, told = peak_of_check(path)
        # The question is far too long for the calculator: told, no deck.
        if status != 1 or "characters long, more than 14" not in told:
            print("FAILED: %s: not read as a note with a long question (%d): %s" % (name, status, told[:300]))
            failed = True
        verdict = "ok" if peak <= bound else "FAILED"
        print("%s: %s: %.0f MB at the peak, the bound %.0f MB" % (verdict, name, peak / MB, bound / MB))
        failed = failed or peak > bound
        os.remove(path)
sys.exit(1 if failed else 0)
