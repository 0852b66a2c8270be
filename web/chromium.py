"""The site served locally and Debian's headless Chromium driven through
WebDriver (python3-selenium, chromium-driver): what the page's tests, its
measurements and its screenshot share.
"""
import os
import pathlib
import shutil
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

HERE = pathlib.Path(__file__).resolve().parent

# Chromium asks nobody anything: no updates, sync, field trials or QUIC
# probes, so every request the page makes is the page's own.
CHROMIUM_ARGUMENTS = ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync")


class Server:
    """The site served by web/serve.py on a free port of 127.0.0.1."""

    def __init__(self, site, body_log=None):
        arguments = [str(site), "0"] + ([str(body_log)] if body_log else [])
        self.process = subprocess.Popen(["/usr/bin/python3", str(HERE / "serve.py"), *arguments],
                                        stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        self.process.stdout.close()
        if not self.url.startswith("http://127.0.0.1:"):
            self.process.kill()
            raise RuntimeError("the server printed no address")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


# Chromium offers the page the File System Access API, whose file pickers
# a headless browser cannot show: the page's tests of Write's download take
# the API away, as a browser that lacks it (Firefox, Safari) has it.
WITHOUT_FILE_PICKERS = ("for (const name of ['showOpenFilePicker', 'showSaveFilePicker']) {"
                        "  delete window[name]; delete Window.prototype[name]; }")


def start_chromium(downloads, window_size=(800, 600), file_pickers=False):
    """A fresh Chromium with a profile of its own, saving downloads in
    `downloads`, with its network log kept; without the file pickers of the
    File System Access API unless `file_pickers`."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="quizdeck-chromium-")
    for argument in CHROMIUM_ARGUMENTS + (f"--window-size={window_size[0]},{window_size[1]}",
                                          f"--user-data-dir={profile}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    if not file_pickers:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WITHOUT_FILE_PICKERS})
    driver.profile_folder = profile
    return driver


def quit_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.profile_folder, ignore_errors=True)


def set_viewport(driver, width, height, mobile=False):
    """The page's viewport in CSS pixels, as a screen of that size shows it."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})


def wait_until_ready(driver, seconds=10):
    """Until the page has made its window and can Write."""
    WebDriverWait(driver, seconds).until(lambda d: d.execute_script("return document.body.dataset.ready"))
