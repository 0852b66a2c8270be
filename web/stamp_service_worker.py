#!/usr/bin/python3
"""Fills in the service worker of a built site: the list of the site's files
it fetches ahead for offline use, and a cache name made from their contents, so a
new build's worker replaces the old cache and a browser never mixes files of
two builds.

Usage: stamp_service_worker.py SITE_FOLDER
"""
import hashlib
import json
import pathlib
import sys

WORKER = "service-worker.js"
# The Anki package reader, and the licences: not fetched ahead, so a first
# visit stays small, but once the page has loaded, when the page asks for them.
ON_DEMAND = ("quizdeck-packages.mjs", "quizdeck-packages.wasm", "notices.txt")


def main(site):
    site = pathlib.Path(site)
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file() and p.name != WORKER)
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    worker = site / WORKER
    text = worker.read_text()
    ahead = [name for name in files if name not in ON_DEMAND]
    for placeholder, value in (("@SITE_FILES@", json.dumps(["./"] + ahead)),
                               ("@ON_DEMAND_FILES@", json.dumps(list(ON_DEMAND))),
                               ("@CACHE_NAME@", json.dumps("quizdeck-" + digest.hexdigest()[:16]))):
        if placeholder not in text:
            sys.exit(f"{worker}: no {placeholder} to fill in")
        text = text.replace(placeholder, value)
    worker.write_text(text)


if __name__ == "__main__":
    main(sys.argv[1])
