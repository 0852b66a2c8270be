#!/usr/bin/python3
"""Measures the built page in headless Chromium from a local server: how
long after navigation the window is ready (Write works), the bytes sent for
a first visit, and how long Write of the largest deck (250 cards of 14
characters on each side) takes in the page. Prints one line per figure.

Usage: measure.py SITE_FOLDER [RUNS]
"""
import json
import pathlib
import statistics
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chromium import Server, quit_chromium, start_chromium, wait_until_ready  # noqa: E402


def first_visit(server, downloads):
    """(ms until ready, bytes the page received) for a visit with an empty
    cache; the service worker's own copies of the files are not counted here."""
    driver = start_chromium(downloads)
    try:
        driver.get(server.url)
        wait_until_ready(driver)
        ready = driver.execute_script("return window.quizdeckTimings.readyMs")
        urls, received = {}, 0
        for entry in driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event["method"] == "Network.requestWillBeSent":
                urls[event["params"]["requestId"]] = event["params"]["request"]["url"]
            elif event["method"] == "Network.loadingFinished":
                if urls.get(event["params"]["requestId"], "").startswith(server.url):
                    received += event["params"]["encodedDataLength"]
        # Until the service worker has kept its copies, which it fetches too.
        driver.execute_async_script(
            "navigator.serviceWorker.ready.then(() => arguments[arguments.length - 1]())")
        return ready, received
    finally:
        quit_chromium(driver)


def write_times(server, downloads, runs):
    """Milliseconds of each Write of the largest deck, as the page times it."""
    driver = start_chromium(downloads)
    try:
        driver.get(server.url)
        wait_until_ready(driver)
        cards = "".join(f"question {i:05d}\nanswer {i:07d}\n" for i in range(250))
        return driver.execute_script("""
            const [cards, runs] = arguments;
            const editor = document.getElementById("Text3");
            const write = document.getElementById("Command1");
            const times = [];
            for (let i = 0; i < runs; ++i) {
              editor.value = cards;
              write.click();
              times.push(window.quizdeckTimings.lastWriteMs);
            }
            return times;""", cards, runs)
    finally:
        quit_chromium(driver)


def main(site, runs="50"):
    with tempfile.TemporaryDirectory() as scratch:
        body_log = pathlib.Path(scratch) / "bodies"
        server = Server(site, body_log)
        try:
            one = first_visit(server, scratch)
            sent = sum(int(line.split()[-1]) for line in body_log.read_text().splitlines())
            visits = [one] + [first_visit(server, scratch) for _ in range(4)]
            times = write_times(server, scratch, int(runs))
        finally:
            server.stop()
    ready = [v[0] for v in visits]
    print(f"ready after navigation: median {statistics.median(ready):.0f} ms, max {max(ready):.0f} ms "
          f"({len(ready)} first visits)")
    print(f"bytes the page received on a first visit: {visits[0][1]} (with headers)")
    print(f"file bytes the server sent for a first visit, service worker included: {sent}")
    print(f"Write of 250 cards of 14 characters: first {times[0]:.2f} ms, then median "
          f"{statistics.median(times[1:]):.2f} ms, max {max(times[1:]):.2f} ms ({len(times) - 1} runs)")


if __name__ == "__main__":
    main(*sys.argv[1:])
