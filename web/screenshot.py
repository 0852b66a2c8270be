#!/usr/bin/python3
"""Pictures the page as it opens in headless Chromium: the window and the
Open button below it.

Usage: screenshot.py SITE_FOLDER OUT.png
"""
import pathlib
import sys
import tempfile

from selenium.webdriver.common.by import By

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chromium import Server, quit_chromium, start_chromium, wait_until_ready  # noqa: E402


def main(site, out):
    server = Server(site)
    try:
        with tempfile.TemporaryDirectory() as downloads:
            driver = start_chromium(downloads, window_size=(640, 640))
            try:
                driver.get(server.url)
                wait_until_ready(driver)
                driver.execute_script("return document.fonts.ready")
                driver.find_element(By.TAG_NAME, "main").screenshot(out)
            finally:
                quit_chromium(driver)
    finally:
        server.stop()


if __name__ == "__main__":
    main(*sys.argv[1:])
