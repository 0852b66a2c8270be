#!/usr/bin/python3
"""Pictures the page as it opens in headless Chromium, at a viewport of the
given size (CSS pixels): the window scaled to fit, the status line and the
Open button below it.

Usage: screenshot.py SITE_FOLDER OUT.png WIDTH HEIGHT [mobile]
"""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chromium import Server, quit_chromium, set_viewport, start_chromium, wait_until_ready  # noqa: E402


def main(site, out, width, height, mobile=""):
    server = Server(site)
    try:
        with tempfile.TemporaryDirectory() as downloads:
            driver = start_chromium(downloads)
            try:
                set_viewport(driver, int(width), int(height), mobile == "mobile")
                driver.get(server.url)
                wait_until_ready(driver)
                driver.execute_script("return document.fonts.ready")
                driver.save_screenshot(out)
            finally:
                quit_chromium(driver)
    finally:
        server.stop()


if __name__ == "__main__":
    main(*sys.argv[1:])
