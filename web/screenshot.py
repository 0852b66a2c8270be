#!/usr/bin/python3
"""Pictures the page as it opens in headless Chromium: the window and the
Open button below it.

Usage: screenshot.py SITE_FOLDER OUT.png
"""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chromium import Server, quit_chromium, start_chromium, wait_until_ready  # noqa: E402


def main(site, out):
    server = Server(site)
    try:
        with tempfile.TemporaryDirectory() as downloads:
            driver = start_chromium(downloads)
            try:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": 400, "height": 560, "deviceScaleFactor": 1, "mobile": False})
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
