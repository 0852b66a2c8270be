#!/usr/bin/python3
"""The web page in Debian's headless Chromium, driven with real key and mouse
events through WebDriver: the window's controls, the typing aid (from keys
and from beforeinput), Write's download against `quizdeck build` and the
status line, the line a Write stopped at, the messages, the About box,
opening card files, the window fitting the screen with axe-core's WCAG 2.2
AA rules finding nothing, the app's manifest as Chrome's installability
check reads it, no request to another origin, and the page offline and with
a server that never answers.

Usage: page_test.py SITE_FOLDER QUIZDECK   (the built site, the Linux quizdeck)
"""
import hashlib
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "web"))
from chromium import Server, quit_chromium, set_viewport, start_chromium, wait_until_ready  # noqa: E402

SITE = QUIZDECK = None
SHEETS = ROOT / "tests/import/sheet/fixtures"
# libreoffice-words.csv as LibreOffice saved it, one card a row.
WORDS_SHEET = ("Question\nAnswer\nchien\ndog\nle chat\nthe cat\npi\n3.14159\nhalf\n0.5\nbig\n1000000\n"
               "sum\n3\nyes\nTRUE\nsame\nsame\nsame\nsame\n")
SECOND_SHEET = "un\none\ndeux\ntwo\n"

# The window's controls, from the table of the window as the user knows it:
# left, top, width, height in pixels (15 twips each) from the card editor's
# top-left corner, and the caption or default text.
CONTROLS = {
    "Command2": ((0, 392, 305, 17), "About/Copyright"),
    "Text3": ((0, 0, 305, 281), "Question #1\nAnswer #1\nQuestion #2\nAnswer #2\n"),
    "Text2": ((232, 312, 73, 19), "QDECK"),
    "Text1": ((32, 288, 273, 19), "Quizdeck.8xp"),
    "Command1": ((0, 308, 153, 21), "Write Quizdeck"),
    "Label3": ((0, 336, 305, 49),
               "Type the base letter followed by a paragraph mark (`) to do an accent. To do a paragraph "
               "mark (Why though?) do \\` EXAMPLE: a ``=\u00e1, EXAMPLE: a `=\u00e0, EXAMPLE: C `=\u00c7"),
    "Label2": ((160, 312, 113, 17), "On Calc Name"),
    "Label1": ((0, 288, 33, 17), "Path"),
}


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(SITE)
        cls.downloads = pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-"))
        cls.driver = start_chromium(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        quit_chromium(cls.driver)
        cls.server.stop()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        self.driver.get(self.server.url)
        wait_until_ready(self.driver)
        for old in self.downloads.iterdir():
            old.unlink()

    # ---- helpers ----

    def element(self, name):
        return self.driver.find_element(By.ID, name)

    def value(self, name):
        return self.driver.execute_script("return arguments[0].value", self.element(name))

    def active(self):
        return self.driver.execute_script("return document.activeElement.id")

    def clear_and_type(self, name, keys):
        box = self.element(name)
        box.click()
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
            .send_keys(Keys.DELETE).perform()
        if keys:
            ActionChains(self.driver).send_keys(keys).perform()

    def set_cards(self, text):
        """Puts a long text into the card editor as a paste would (no typing)."""
        self.driver.execute_script("arguments[0].value = arguments[1]", self.element("Text3"), text)

    def message(self):
        """The open message box: (title, icon, text), once it shows."""
        WebDriverWait(self.driver, 5).until(lambda d: d.execute_script(
            "return document.getElementById('message').open"))
        return tuple(self.driver.execute_script(
            "const d = document.getElementById('message');"
            "return [d.querySelector('#message-title').textContent, d.dataset.icon,"
            " d.querySelector('#message-text').textContent]"))

    def dismiss_message(self):
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        WebDriverWait(self.driver, 5).until(lambda d: not d.execute_script(
            "return document.getElementById('message').open"))

    def downloaded(self, name):
        target = self.downloads / name
        WebDriverWait(self.driver, 10).until(
            lambda d: target.exists() and not any(p.suffix == ".crdownload" for p in self.downloads.iterdir()))
        return target.read_bytes()

    def no_message_shown(self):
        return not self.driver.execute_script("return document.getElementById('message').open")

    # ---- the window ----

    def test_controls_sit_at_their_places_with_their_captions(self):
        # The window is drawn scaled to the screen: its own pixels are the
        # page's divided by the scale.
        rects = self.driver.execute_script(
            "const o = document.getElementById('Text3').getBoundingClientRect();"
            "const s = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--window-scale'));"
            "const px = (v) => Math.round(v / s * 100) / 100;"
            "const out = {};"
            "for (const e of document.querySelectorAll('#client > *')) {"
            "  const r = e.getBoundingClientRect();"
            "  out[e.id] = [px(r.left - o.left), px(r.top - o.top), px(r.width), px(r.height),"
            "               e.value !== undefined && e.tagName !== 'BUTTON' ? e.value : e.textContent];"
            "}"
            "return out;")
        self.assertEqual(set(rects), set(CONTROLS))
        for name, (box, text) in CONTROLS.items():
            with self.subTest(name):
                self.assertEqual(tuple(rects[name][:4]), box)
                self.assertEqual(rects[name][4], text)
        self.assertEqual(self.element("window-title").text, "Form1")
        client = self.driver.execute_script(
            "const e = document.getElementById('client'); return [e.offsetWidth, e.offsetHeight]")
        self.assertEqual(client, [312, 413])

    def test_boxes_have_the_names_a_screen_reader_says(self):
        names = self.driver.execute_script(
            "return ['Text1', 'Text2', 'Text3'].map((id) => {"
            "  const box = document.getElementById(id);"
            "  return box.getAttribute('aria-label') || [...box.labels].map((l) => l.textContent).join(' ');"
            "})")
        self.assertEqual(names, ["Path", "On Calc Name", "Cards"])

    def test_name_box_takes_at_most_eight_characters(self):
        self.clear_and_type("Text2", "ABCDEFGHIJK")
        self.assertEqual(self.value("Text2"), "ABCDEFGH")

    def test_tab_moves_from_write_through_the_boxes_to_about(self):
        self.assertEqual(self.active(), "Command1")
        seen = []
        for _ in range(4):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            seen.append(self.active())
        self.assertEqual(seen, ["Text1", "Text2", "Text3", "Command2"])
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB * 4).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.active(), "Command1")

    # ---- the typing aid ----

    def test_grave_accent_composes_the_letter_before_the_caret(self):
        cases = [
            ("plain a", "a", "a"),
            ("a and one grave accent", "a`", "\u00e0"),
            ("a and two grave accents", "a``", "\u00e1"),
            ("C and one grave accent", "C`", "\u00c7"),
            ("backslash and grave accent", "\\`", "`"),
            ("letter in no cycle", "q`", "q"),
            ("after a line break", "x\na`", "x\n\u00e0"),
            ("start of a line", "x\n`", "x\n"),
        ]
        for name, keys, expected in cases:
            with self.subTest(name):
                self.clear_and_type("Text3", keys)
                self.assertEqual(self.value("Text3"), expected)

    def test_grave_accent_inside_a_word_changes_only_the_letter_before_the_caret(self):
        self.clear_and_type("Text3", "abc")
        ActionChains(self.driver).send_keys(Keys.ARROW_LEFT, Keys.ARROW_LEFT, "`", "X").perform()
        self.assertEqual(self.value("Text3"), "\u00e0Xbc")

    # ---- Write ----

    def quizdeck_build(self, cards, name):
        result = subprocess.run([QUIZDECK, "build", "-", "--format", "lines", "-n", name, "-q"],
                                input=cards.encode("utf-8"), capture_output=True, check=True)
        return result.stdout

    def test_write_downloads_the_deck_quizdeck_build_makes(self):
        self.clear_and_type("Text3", "Cafe``\nco`ffee\nna`i```ve\nplain")
        self.clear_and_type("Text2", "FRENCH")
        self.clear_and_type("Text1", "C:\\Users\\me\\french.8xp")
        self.element("Command1").click()
        deck = self.downloaded("french.8xp")
        self.assertTrue(self.no_message_shown())
        self.assertEqual(deck, self.quizdeck_build("Caf\u00e9\nc\u00f2ffee\nn\u00e0\u00eeve\nplain", "FRENCH"))

    def test_write_of_the_default_cards_drops_the_final_line_break(self):
        self.element("Command1").click()
        deck = self.downloaded("Quizdeck.8xp")
        self.assertEqual(self.value("Text3"), "Question #1\nAnswer #1\nQuestion #2\nAnswer #2")
        self.assertEqual(deck, self.quizdeck_build("Question #1\nAnswer #1\nQuestion #2\nAnswer #2", "QDECK"))

    def test_write_messages_word_for_word(self):
        many = "".join(f"q{i}\na{i}\n" for i in range(251))
        cases = [
            ("a line of 15 letters", "fifteen letters\nshort\n",
             ("Quizdeck", "none", "ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD fifteen letters")),
            ("251 cards", many, ("Too many cards.", "warning", "Max 250 cards, sorry. You have 251.")),
            ("a question without an answer", "lonely", ("Quizdeck", "none", "UNKNOWN ERROR!")),
        ]
        for name, cards, expected in cases:
            with self.subTest(name):
                self.set_cards(cards)
                self.element("Command1").click()
                self.assertEqual(self.message(), expected)
                self.dismiss_message()
                self.assertEqual(list(self.downloads.iterdir()), [])

    def test_a_character_the_calculator_lacks_stops_write_with_a_warning(self):
        self.set_cards("\u20ac\u0101\nx\n")
        self.element("Command1").click()
        title, icon, text = self.message()
        self.assertEqual((title, icon), ("Quizdeck", "warning"))
        self.assertIn("U+0101", text)
        self.dismiss_message()

    def test_about_box(self):
        self.element("Command2").click()
        title, icon, text = self.message()
        self.assertEqual((title, icon), ("About Quizdeck Creater Utility", "information"))
        first, second = text.split("\n\n")
        self.assertNotIn("\n", first + second)
        self.assertIn("Memoriquest", first)
        self.assertIn("TI-83+", first)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#message button")), 1)
        self.dismiss_message()
        self.assertEqual(self.value("Text3"), CONTROLS["Text3"][1])

    # ---- opening card files ----

    def open_with_button(self, path):
        """Open… and the file picked, as the browser's file chooser hands it over."""
        self.element("open").click()
        self.element("open-file").send_keys(str(path))

    def drop_on_page(self, path):
        """A file dropped on the card editor: a drop event carrying it."""
        self.driver.execute_script("""
            const [name, bytes] = arguments;
            const data = new DataTransfer();
            data.items.add(new File([new Uint8Array(bytes)], name));
            const editor = document.getElementById("Text3");
            for (const type of ["dragenter", "dragover", "drop"]) {
              editor.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
            }""", path.name, list(path.read_bytes()))

    def wait_for_cards(self, cards):
        try:
            WebDriverWait(self.driver, 10).until(lambda d: self.value("Text3") == cards)
        except TimeoutException:
            self.assertEqual(self.value("Text3"), cards)

    def test_open_fills_the_window_with_the_files_cards(self):
        packages = pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-packages-"))
        self.addCleanup(shutil.rmtree, packages, ignore_errors=True)
        subprocess.run(["/usr/bin/python3", str(ROOT / "tests/ui/make_window_packages.py"), str(packages)], check=True)
        cases = [
            ("Quizlet tab export", ROOT / "tests/ui/fixtures/quizlet.txt", self.open_with_button,
             "chat\ncat\nchien\ndog\n", "QUIZLET", "quizlet.8xp"),
            ("Anki text export, dropped", ROOT / "tests/ui/fixtures/anki.txt", self.drop_on_page,
             "chat\ncat\nchien le chien\ndog\n", "ANKI", "anki.8xp"),
            ("Anki package of one deck", packages / "verbs.apkg", self.open_with_button,
             "comer\nto eat\nhablar\nto speak\n", "VERBS", "verbs.8xp"),
            ("Excel workbook of one sheet, as LibreOffice saves it", SHEETS / "libreoffice-words.xlsx",
             self.open_with_button, WORDS_SHEET, "LIBREOFF", "libreoffice-words.8xp"),
            ("OpenDocument spreadsheet of one sheet, dropped", SHEETS / "libreoffice-words.ods",
             self.drop_on_page, WORDS_SHEET, "LIBREOFF", "libreoffice-words.8xp"),
        ]
        for name, path, how, cards, calculator_name, deck in cases:
            with self.subTest(name):
                self.driver.refresh()
                wait_until_ready(self.driver)
                how(path)
                self.wait_for_cards(cards)
                self.assertEqual((self.value("Text2"), self.value("Text1")), (calculator_name, deck))
                self.assertTrue(self.no_message_shown())

    def test_a_package_of_several_decks_opens_the_deck_chosen(self):
        packages = pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-packages-"))
        self.addCleanup(shutil.rmtree, packages, ignore_errors=True)
        subprocess.run(["/usr/bin/python3", str(ROOT / "tests/import/anki/make_anki_packages.py"), str(packages)],
                       check=True, capture_output=True)
        self.open_with_button(packages / "current.apkg")
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script("return document.getElementById('decks').open"))
        self.assertEqual(self.element("decks-question").text, "current.apkg holds several decks. Open which one?")
        self.assertEqual(self.element("decks-list").get_attribute("aria-label"), "Decks")
        offset = self.driver.execute_script(
            "const w = document.querySelector('.window').getBoundingClientRect();"
            "const d = document.getElementById('decks').getBoundingClientRect();"
            "return [d.left + d.width / 2 - (w.left + w.width / 2), d.top + d.height / 2 - (w.top + w.height / 2)]")
        self.assertLessEqual(max(abs(offset[0]), abs(offset[1])), 1, offset)
        options = [o.text for o in self.driver.find_elements(By.CSS_SELECTOR, "#decks-list option")]
        # A filtered deck first, then the parent with its subdecks' cards, then the two decks of cards.
        self.assertEqual(options, ["Custom Study Session (1 card)", "Spanish (9 cards)", "Spanish::Nouns (6 cards)",
                                   "Spanish::Verbs (4 cards)"])
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN).perform()
        self.element("decks-ok").click()
        self.wait_for_cards("comer\nto eat (food)\nhablar\nto speak\nser\nto be\ntener\nto have\n")
        self.assertEqual(self.value("Text2"), "VERBS")

    def test_a_workbook_of_several_sheets_opens_the_sheet_chosen(self):
        self.open_with_button(SHEETS / "libreoffice-sheets.ods")
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script("return document.getElementById('decks').open"))
        options = [o.text for o in self.driver.find_elements(By.CSS_SELECTOR, "#decks-list option")]
        self.assertEqual(self.element("decks-question").text,
                         "libreoffice-sheets.ods holds several sheets. Open which one?")
        self.assertEqual(options, ["Animals (6 cards)", "Second sheet (2 cards)"])
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        self.element("decks-ok").click()
        self.wait_for_cards(SECOND_SHEET)
        self.assertEqual((self.value("Text2"), self.value("Text1")), ("LIBREOFF", "libreoffice-sheets.8xp"))

    def test_the_first_visit_loads_no_spreadsheet_reader(self):
        # expat's messages are in the build loaded with a zip, not in the first.
        expat_message = b"not well-formed (invalid token)"
        self.assertNotIn(expat_message, (pathlib.Path(SITE) / "quizdeck.wasm").read_bytes())
        self.assertIn(expat_message, (pathlib.Path(SITE) / "quizdeck-packages.wasm").read_bytes())

    def test_the_licences_link_gives_the_terms_of_everything_the_page_carries(self):
        window = self.driver.current_window_handle
        self.element("notices").click()
        WebDriverWait(self.driver, 10).until(lambda d: len(d.window_handles) == 2)
        self.driver.switch_to.window([handle for handle in self.driver.window_handles if handle != window][0])
        try:
            WebDriverWait(self.driver, 10).until(lambda d: "Quizdeck in the browser" in d.find_element(By.TAG_NAME, "body").text)
            text = self.driver.find_element(By.TAG_NAME, "body").text
        finally:
            self.driver.close()
            self.driver.switch_to.window(window)
        for part in ("Quizdeck\n--------\n\nMIT License", "\nzlib (", "\nminizip (", "\nSQLite (", "\nZstandard (",
                     "\nexpat (", "\nEmscripten (", "\nmusl (", "\nDejaVu Sans Condensed ("):
            self.assertIn(part, text)

    def test_a_file_that_is_no_card_file_leaves_the_window_as_it_was(self):
        self.open_with_button(ROOT / "tests/ui/fixtures/notes.pdf")
        title, icon, text = self.message()
        self.assertIn("notes.pdf", text)
        self.dismiss_message()
        self.assertEqual(self.value("Text3"), CONTROLS["Text3"][1])

    def test_opening_over_changed_cards_asks_first(self):
        self.clear_and_type("Text3", "my own\ncards")
        self.open_with_button(ROOT / "tests/ui/fixtures/quizlet.txt")
        WebDriverWait(self.driver, 5).until(lambda d: self.alert_text() is not None)
        self.assertIn("Replace them with the cards of quizlet.txt?", self.alert_text())
        self.driver.switch_to.alert.dismiss()
        self.assertEqual(self.value("Text3"), "my own\ncards")

    def alert_text(self):
        try:
            return self.driver.switch_to.alert.text
        except Exception:
            return None

    # ---- the status line ----

    def status(self):
        return self.element("status").text

    def test_the_status_line_says_what_write_and_open_did(self):
        status = self.element("status")
        self.assertEqual((status.get_attribute("role"), status.get_attribute("aria-live")), ("status", "polite"))
        # Below the window, outside it.
        self.assertGreaterEqual(status.rect["y"], self.element("client").rect["y"] + self.element("client").rect["height"])
        self.element("Command1").click()
        self.downloaded("Quizdeck.8xp")
        WebDriverWait(self.driver, 5).until(lambda d: self.status() != "")
        self.assertEqual(self.status(), "Downloaded Quizdeck.8xp: 2 cards, calculator name QDECK")
        self.open_with_button(ROOT / "tests/ui/fixtures/quizlet.txt")
        WebDriverWait(self.driver, 5).until(lambda d: self.status().startswith("Opened"))
        self.assertEqual(self.status(), "Opened quizlet.txt: 2 cards, calculator name QUIZLET")
        self.set_cards("far too long a line\nx\n")
        self.element("Command1").click()
        self.message()
        self.assertEqual(self.status(), "Nothing was written.")

    def test_a_deck_name_too_long_for_a_file_is_shortened_never_dropped(self):
        self.clear_and_type("Text1", "v" * 250 + ".8xp")
        self.element("Command1").click()
        shortened = "v" * 196 + ".8xp"  # 200 bytes
        deck = self.downloaded(shortened)
        self.assertEqual(deck[:8], b"**TI83F*")
        self.assertEqual(self.status(), f"Downloaded {shortened}: 2 cards, calculator name QDECK")

    # ---- the line a Write stopped at ----

    def test_a_write_stopped_at_a_card_selects_its_line_and_scrolls_to_it(self):
        lines = [f"{side}{i}" for i in range(100) for side in "qa"]
        cases = [("a line too long", 161, "the summer, in French", lines),
                 ("a character the calculator lacks", 160, "\u0141\u00f3d\u017a", lines),
                 ("too many cards", 500, "q250", [f"{side}{i}" for i in range(260) for side in "qa"])]
        for name, at, line, base in cases:
            with self.subTest(name):
                self.driver.refresh()
                wait_until_ready(self.driver)
                cards = list(base)
                cards[at] = line
                self.set_cards("\n".join(cards))
                self.element("Command1").click()
                self.message()
                self.dismiss_message()
                WebDriverWait(self.driver, 5).until(lambda d: self.active() == "Text3")
                selected, scroll, line_top, height = self.driver.execute_script(
                    "const e = document.getElementById('Text3');"
                    "return [e.value.slice(e.selectionStart, e.selectionEnd), e.scrollTop,"
                    " e.value.slice(0, e.selectionStart).split('\\n').length - 1, e.clientHeight]")
                self.assertEqual(selected, line)
                self.assertEqual(line_top, at)
                self.assertGreater(scroll, 0)
                # The line is in view: the editor's top line is less than a
                # screenful of lines above it.
                line_height = self.driver.execute_script(
                    "return parseFloat(getComputedStyle(document.getElementById('Text3')).lineHeight) ||"
                    " 1.2 * parseFloat(getComputedStyle(document.getElementById('Text3')).fontSize)")
                self.assertLessEqual(scroll, at * line_height + 4)
                self.assertGreaterEqual(scroll + height, (at + 1) * line_height - 4)

    # ---- the typing aid from beforeinput ----

    def test_the_typing_aid_runs_on_text_that_comes_without_key_codes(self):
        """Input.insertText commits text as an IME or Android's keyboard does:
        a beforeinput event and no key code."""
        cases = [("a and one grave accent", ["a", "`"], "\u00e0"),
                 ("a and two grave accents", ["a", "`", "`"], "\u00e1"),
                 ("backslash and grave accent", ["\\", "`"], "`"),
                 ("a plain word", ["c", "h", "a", "t"], "chat")]
        for name, pieces, expected in cases:
            with self.subTest(name):
                self.clear_and_type("Text3", "")
                for piece in pieces:
                    self.driver.execute_cdp_cmd("Input.insertText", {"text": piece})
                self.assertEqual(self.value("Text3"), expected)

    def test_a_composition_is_left_to_the_system(self):
        """A dead key or an IME composes first: the grave accent it shows
        while composing, and the letter it settles on, go in as they are."""
        self.clear_and_type("Text3", "a")
        self.driver.execute_cdp_cmd("Input.imeSetComposition", {"text": "`", "selectionStart": 1, "selectionEnd": 1})
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "\u00e8"})
        self.assertEqual(self.value("Text3"), "a\u00e8")

    # ---- opening: limits and failures ----

    def test_a_file_larger_than_the_page_reads_is_refused_before_reading(self):
        self.driver.execute_script("window.quizdeckLimits.maxOpenBytes = 16")
        self.open_with_button(ROOT / "tests/ui/fixtures/quizlet.txt")
        title, icon, text = self.message()
        self.assertEqual(icon, "warning")
        self.assertIn("quizlet.txt is", text)
        self.assertIn("more than the 16 bytes this page can read. Nothing was opened.", text)
        self.dismiss_message()
        self.assertEqual(self.value("Text3"), CONTROLS["Text3"][1])
        self.assertEqual(self.status(), "quizlet.txt was not opened.")

    def test_a_large_file_is_read_by_a_reader_of_its_own(self):
        self.driver.execute_script("window.quizdeckLimits.largeOpenBytes = 8")
        self.open_with_button(ROOT / "tests/ui/fixtures/quizlet.txt")
        self.wait_for_cards("chat\ncat\nchien\ndog\n")
        self.assertEqual(self.status(), "Opened quizlet.txt: 2 cards, calculator name QUIZLET")
        # The page's own reader still writes.
        self.element("Command1").click()
        self.assertEqual(self.downloaded("quizlet.8xp")[:8], b"**TI83F*")

    # ---- nothing leaves the machine ----

    def test_no_request_goes_to_another_origin(self):
        self.driver.get_log("performance")  # forget what came before
        self.driver.get(self.server.url)
        wait_until_ready(self.driver)
        self.element("Command1").click()
        self.downloaded("Quizdeck.8xp")
        self.element("Command2").click()
        self.message()
        urls = []
        for entry in self.driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event["method"] == "Network.requestWillBeSent":
                urls.append(event["params"]["request"]["url"])
        self.assertTrue(urls)
        refused = [e["message"] for e in self.driver.get_log("browser") if "Content Security Policy" in e["message"]]
        self.assertEqual(refused, [])
        for url in urls:
            self.assertTrue(url.startswith(self.server.url) or url.startswith("blob:" + self.server.url[:-1])
                            or url.startswith("data:"), url)


# What a file picker of the File System Access API hands the page: a file
# handle over bytes of the test's own, whose writes the test reads back.
FAKE_FILE_PICKERS = """
    window.saved = []; window.savePickerShown = 0;
    const handle = (name, bytes) => ({
      kind: "file", name,
      getFile: async () => new File([bytes], name),
      queryPermission: async () => "granted",
      requestPermission: async () => "granted",
      createWritable: async () => {
        const written = [];
        return { write: async (data) => written.push(...new Uint8Array(data)),
                 close: async () => window.saved.push([name, written]) };
      },
    });
    window.showOpenFilePicker = async () => [handle(arguments[0], new Uint8Array(arguments[1]))];
    window.showSaveFilePicker = async (options) => {
      window.savePickerShown += 1;
      return handle(options.suggestedName, new Uint8Array());
    };
"""


class FileAccessTest(unittest.TestCase):
    """Where the browser offers the File System Access API (Chromium does),
    with its pickers answered by the test: a headless browser shows none."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server(SITE)
        cls.driver = start_chromium(pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-")), file_pickers=True)

    @classmethod
    def tearDownClass(cls):
        quit_chromium(cls.driver)
        cls.server.stop()

    def setUp(self):
        self.driver.get(self.server.url)
        wait_until_ready(self.driver)

    def status_is(self, text):
        WebDriverWait(self.driver, 5).until(lambda d: d.find_element(By.ID, "status").text == text)

    def test_a_deck_opened_from_a_file_is_written_back_to_it(self):
        deck = subprocess.run([QUIZDECK, "build", "-", "--format", "lines", "-n", "FRENCH", "-q"],
                              input="le chat\nthe cat\n".encode(), capture_output=True, check=True).stdout
        self.driver.execute_script(FAKE_FILE_PICKERS, "French.8xp", list(deck))
        self.driver.find_element(By.ID, "open").click()
        WebDriverWait(self.driver, 5).until(
            lambda d: d.find_element(By.ID, "Text3").get_attribute("value") == "le chat\nthe cat\n")
        self.status_is("Opened French.8xp: 1 card, calculator name FRENCH")
        self.driver.find_element(By.ID, "Command1").click()
        self.status_is("Saved French.8xp: 1 card, calculator name FRENCH")
        saved, asked = self.driver.execute_script("return [window.saved, window.savePickerShown]")
        self.assertEqual(asked, 0)
        self.assertEqual(saved, [["French.8xp", list(deck)]])

    def test_write_asks_once_where_to_save_a_new_deck(self):
        self.driver.execute_script(FAKE_FILE_PICKERS, "unused.txt", [])
        for _ in range(2):
            self.driver.find_element(By.ID, "Command1").click()
            WebDriverWait(self.driver, 5).until(lambda d: d.execute_script("return window.saved.length") == _ + 1)
        saved, asked = self.driver.execute_script("return [window.saved, window.savePickerShown]")
        self.assertEqual(asked, 1)
        self.assertEqual([name for name, _ in saved], ["Quizdeck.8xp", "Quizdeck.8xp"])
        self.status_is("Saved Quizdeck.8xp: 2 cards, calculator name QDECK")


TOOLS = ROOT / "tests/web/tools"
WCAG_22_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]


def axe_source():
    """axe-core at the version tests/web/tools pins, installed by npm once
    into the user's cache."""
    lock = (TOOLS / "package-lock.json").read_bytes()
    cache = pathlib.Path(os.environ.get("XDG_CACHE_HOME") or pathlib.Path.home() / ".cache")
    folder = cache / "quizdeck" / "page-test-tools" / hashlib.sha256(lock).hexdigest()[:16]
    script = folder / "node_modules" / "axe-core" / "axe.min.js"
    if not script.exists():
        if shutil.which("npm") is None:
            raise RuntimeError("no npm to install axe-core with: scripts/ensure-packages web-npm")
        folder.mkdir(parents=True, exist_ok=True)
        for name in ("package.json", "package-lock.json"):
            shutil.copy(TOOLS / name, folder / name)
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--ignore-scripts"], cwd=folder, check=True,
                       capture_output=True)
    return script.read_text()


class FitTest(unittest.TestCase):
    """The window scaled to the browser's viewport, and what axe-core's
    WCAG 2.2 AA rules find."""

    @classmethod
    def setUpClass(cls):
        cls.axe = axe_source()
        cls.server = Server(SITE)
        cls.driver = start_chromium(pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-")))

    @classmethod
    def tearDownClass(cls):
        quit_chromium(cls.driver)
        cls.server.stop()

    def open_at(self, width, height, mobile=False):
        set_viewport(self.driver, width, height, mobile)
        self.driver.get(self.server.url)
        wait_until_ready(self.driver)
        self.driver.execute_script("return document.fonts.ready")

    def geometry(self):
        return self.driver.execute_script("""
            const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
            const win = document.querySelector('.window');
            const controls = [...document.querySelectorAll('button, input, textarea, select')]
              .filter((e) => e.getClientRects().length > 0 && e.type !== 'file')
              .map((e) => [e.id, e.getBoundingClientRect().height]);
            return { window: box(win), own: [win.offsetWidth, win.offsetHeight], controls,
                     status: box(document.getElementById('status')), open: box(document.getElementById('open')),
                     viewport: [innerWidth, innerHeight], scrollWidth: document.documentElement.scrollWidth };""")

    def test_at_1366_by_768_the_window_fills_the_height_and_every_control_is_24_px_high(self):
        self.open_at(1366, 768)
        g = self.geometry()
        left, top, right, bottom = g["window"]
        width, height = g["own"]
        self.assertAlmostEqual((right - left) / width, (bottom - top) / height, places=3)  # its proportions
        self.assertGreater((bottom - top) / height, 1.4)
        self.assertLessEqual(max(g["status"][3], g["open"][3], bottom), 768)
        self.assertEqual(len(g["controls"]), 6)
        for name, control_height in g["controls"]:
            with self.subTest(name):
                self.assertGreaterEqual(control_height, 24)

    def test_at_a_phones_390_by_844_the_window_is_whole(self):
        self.open_at(390, 844, mobile=True)
        g = self.geometry()
        left, top, right, bottom = g["window"]
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(right, 390)
        self.assertLessEqual(g["scrollWidth"], 390)
        self.assertLessEqual(g["open"][3], 844)

    def violations(self):
        self.driver.execute_script(self.axe)
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, { runOnly: { type: "tag", values: arguments[0] } })
              .then((r) => done(r.violations.map((v) => [v.id, v.nodes.map((n) => n.target.join(" "))])),
                    (e) => done([["axe failed", [String(e)]]]));""", WCAG_22_AA)

    def test_axe_cores_wcag_22_aa_rules_find_nothing(self):
        self.open_at(1366, 768)
        self.assertEqual(self.violations(), [])
        self.driver.find_element(By.ID, "status")
        self.driver.find_element(By.ID, "Command1").click()  # the status line filled
        self.driver.find_element(By.ID, "Command2").click()  # and the About box open
        WebDriverWait(self.driver, 5).until(lambda d: d.execute_script("return document.getElementById('message').open"))
        self.assertEqual(self.violations(), [])


class InstallTest(unittest.TestCase):
    def test_chrome_finds_the_page_installable_as_an_app(self):
        server = Server(SITE)
        driver = start_chromium(pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-")))
        try:
            driver.get(server.url)
            wait_until_ready(driver)
            errors = []

            def installable(d):
                errors[:] = d.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
                return not errors
            try:
                WebDriverWait(driver, 10).until(installable)
            except TimeoutException:
                pass
            self.assertEqual(errors, [])
            manifest = json.loads((pathlib.Path(SITE) / "manifest.webmanifest").read_text())
            self.assertEqual((manifest["name"], manifest["display"], manifest["start_url"]),
                             ("Quizdeck", "standalone", "./"))
            self.assertEqual(sorted(i["sizes"] for i in manifest["icons"]), ["192x192", "512x512"])
        finally:
            quit_chromium(driver)
            server.stop()


class BindingTest(unittest.TestCase):
    """The binding's functions on their own, called from a script in the
    served page on elements of the test's own, with the messages recorded."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server(SITE)
        cls.driver = start_chromium(pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-")))
        cls.driver.get(cls.server.url)
        wait_until_ready(cls.driver)
        cls.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            import("./quizdeck.mjs").then((m) => m.default()).then((quizdeck) => {
              const make = (tag) => document.body.appendChild(document.createElement(tag));
              const elements = { editor: make("textarea"), name: make("input"), path: make("input") };
              const shown = [];
              window.confirm = () => true;  // replacing changed cards is asked in PageTest
              window.binding = { quizdeck, elements, shown,
                page: new quizdeck.PageWindow(elements, (text, icon, title) => shown.push([text, icon, title])) };
              done();
            });""")

    @classmethod
    def tearDownClass(cls):
        quit_chromium(cls.driver)
        cls.server.stop()

    def run_js(self, body, *args):
        return self.driver.execute_script("const b = window.binding; b.shown.length = 0;" + body, *args)

    def test_layout_lists_the_controls_in_creation_order(self):
        layout = self.run_js("return b.quizdeck.windowLayout()")
        self.assertEqual([c["name"] for c in layout["controls"]],
                         ["Command2", "Text3", "Text2", "Text1", "Command1", "Label3", "Label2", "Label1"])
        self.assertEqual((layout["width"], layout["height"], layout["title"]), (312, 413, "Form1"))
        name_box = layout["controls"][2]
        self.assertEqual((name_box["maxLength"], name_box["tabIndex"]), (8, 4))

    def test_typed_key_counts_characters_as_the_editor_shows_them(self):
        # editor value, caret (UTF-16), key -> consumed, value after, caret after
        cases = [
            ("a letter other than the grave accent", "ab", 2, "c", False, "ab", 2),
            ("after a character outside the BMP", "\U0001F600a", 3, "`", True, "\U0001F600\u00e0", 3),
            ("after a line break", "x\ny", 3, "`", True, "x\n\u00fd", 3),
            ("on a line break", "x\n", 2, "`", True, "x\n", 2),
            ("at the start", "abc", 0, "`", True, "abc", 0),
            ("after a character with no Windows-1252 form", "\u0101", 1, "`", True, "\u0101", 1),
        ]
        for name, value, caret, key, consumed, after, caret_after in cases:
            with self.subTest(name):
                result = self.run_js(
                    "const e = b.elements.editor; e.value = arguments[0]; e.focus();"
                    "e.setSelectionRange(arguments[1], arguments[1]);"
                    "const consumed = b.page.typedKey(arguments[2]);"
                    "return [consumed, e.value, e.selectionStart, e.selectionEnd];", value, caret, key)
                self.assertEqual(result, [consumed, after, caret_after, caret_after])

    def test_press_write_hands_back_the_deck_named_from_the_path_box(self):
        deck = self.run_js(
            "b.elements.editor.value = 'Q\\nA\\n'; b.elements.name.value = 'ABC';"
            "b.elements.path.value = 'C:\\\\Decks\\\\unit 1.8xp';"
            "const d = b.page.pressWrite(); return [d.fileName, Array.from(d.bytes), b.elements.editor.value, b.shown]")
        self.assertEqual(deck[0], "unit 1.8xp")
        self.assertEqual(bytes(deck[1][:8]), b"**TI83F*")
        self.assertEqual(deck[2:], ["Q\nA", []])

    def test_press_write_with_no_file_name_shows_the_general_failure(self):
        result = self.run_js(
            "b.elements.editor.value = 'Q\\nA'; b.elements.path.value = 'folder/';"
            "return [b.page.pressWrite(), b.shown]")
        self.assertEqual(result, [None, [["UNKNOWN ERROR!", "none", "Quizdeck"]]])

    def test_open_file_puts_the_cards_in_and_says_when_packages_need_the_other_build(self):
        result = self.run_js(
            "const e = b.elements; e.editor.value = 'Question #1\\nAnswer #1\\nQuestion #2\\nAnswer #2\\n';"
            "const offer = b.page.openFile('unit 2.txt', new TextEncoder().encode('hola\\thello\\n'), '');"
            "return [offer, e.editor.value, e.name.value, e.path.value, b.shown,"
            " b.quizdeck.needsPackageReader(new Uint8Array([0x50, 0x4b, 3, 4, 20, 0])),"
            " b.quizdeck.needsPackageReader(new TextEncoder().encode('hola\\thello\\n'))]")
        self.assertEqual(result, [None, "hola\nhello\n", "UNIT2", "unit 2.8xp", [], True, False])

    def test_telling_a_large_package_needs_the_other_build_copies_only_its_start(self):
        heap = self.run_js(
            "const before = b.quizdeck.HEAP8.length; const big = new Uint8Array(64 * 1024 * 1024);"
            "big.set([0x50, 0x4b, 3, 4]);"
            "return [b.quizdeck.needsPackageReader(big), before, b.quizdeck.HEAP8.length]")
        self.assertEqual(heap[0], True)
        self.assertEqual(heap[1], heap[2])

    def test_press_about_shows_the_about_box(self):
        shown = self.run_js("b.page.pressAbout(); return b.shown")
        self.assertEqual(len(shown), 1)
        self.assertEqual(shown[0][1:], ["information", "About Quizdeck Creater Utility"])


class SilentServer:
    """A server on loopback that takes every connection and never answers,
    as a captive hotspot or a hung host does."""

    def __init__(self, port):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.socket.bind(("127.0.0.1", port))
        self.socket.listen(64)
        self.held = []
        self.thread = threading.Thread(target=self.accept, daemon=True)
        self.thread.start()

    def accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.held.append(connection)

    def stop(self):
        self.socket.close()
        for connection in self.held:
            connection.close()


def port_of(url):
    return int(url.rstrip("/").rsplit(":", 1)[1])


def kept_by_the_service_worker(file):
    """A script telling whether the service worker's cache holds the site's file."""
    return """
    const done = arguments[arguments.length - 1];
    caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name)
        .then((cache) => cache.match(%s)))))
      .then((found) => done(found.some((each) => !!each)), () => done(false));""" % json.dumps(file)


PACKAGE_READER_KEPT = kept_by_the_service_worker("quizdeck-packages.wasm")


class OfflineTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SITE)
        self.downloads = pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-"))
        self.driver = start_chromium(self.downloads)
        self.addCleanup(shutil.rmtree, self.downloads, ignore_errors=True)
        self.addCleanup(self.server.stop)
        self.addCleanup(quit_chromium, self.driver)
        self.driver.get(self.server.url)
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)"))

    def open_package(self, name):
        packages = pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-packages-"))
        self.addCleanup(shutil.rmtree, packages, ignore_errors=True)
        subprocess.run(["/usr/bin/python3", str(ROOT / "tests/ui/make_window_packages.py"), str(packages)], check=True)
        self.driver.find_element(By.ID, "open-file").send_keys(str(packages / name))

    def test_with_a_server_that_never_answers_the_page_is_ready_from_its_cache_within_5_s(self):
        url = self.server.url
        self.server.stop()
        silent = SilentServer(port_of(url))
        self.addCleanup(silent.stop)
        self.driver.set_page_load_timeout(5)
        began = time.monotonic()
        self.driver.get(url)
        wait_until_ready(self.driver, max(0.1, 5 - (time.monotonic() - began)))
        self.assertEqual(self.driver.find_element(By.ID, "Command1").text, "Write Quizdeck")
        self.assertTrue(silent.held, "the page asked the silent server nothing")

    def test_a_package_opens_offline_once_the_page_has_loaded_online(self):
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_async_script(PACKAGE_READER_KEPT))
        self.server.stop()
        self.driver.refresh()
        wait_until_ready(self.driver)
        self.open_package("verbs.apkg")
        WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, "Text3").get_attribute("value") == "comer\nto eat\nhablar\nto speak\n")

    def test_the_licences_open_offline_once_the_page_has_loaded_online(self):
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_async_script(kept_by_the_service_worker("notices.txt")))
        self.server.stop()
        self.driver.get(self.server.url + "notices.txt")
        self.assertIn("Quizdeck in the browser: notices", self.driver.find_element(By.TAG_NAME, "body").text)

    def test_a_package_that_cannot_open_offline_says_why(self):
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_async_script(PACKAGE_READER_KEPT))
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name).then((cache) =>
              Promise.all([cache.delete("quizdeck-packages.mjs"), cache.delete("quizdeck-packages.wasm")])))))
              .then(() => done());""")
        self.server.stop()
        self.driver.refresh()
        wait_until_ready(self.driver)
        self.open_package("verbs.apkg")
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script("return document.getElementById('message').open"))
        text = self.driver.find_element(By.ID, "message-text").text
        self.assertIn("verbs.apkg could not be opened: the reader of Anki packages and spreadsheets could not be loaded",
                      text)
        self.assertIn("Open the page once while online", text)

    def test_second_visit_shows_the_window_with_the_server_stopped(self):
        self.server.stop()
        self.driver.refresh()
        wait_until_ready(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "Command1").text, "Write Quizdeck")
        self.driver.find_element(By.ID, "Command1").click()
        target = self.downloads / "Quizdeck.8xp"
        WebDriverWait(self.driver, 10).until(lambda d: target.exists())


if __name__ == "__main__":
    SITE, QUIZDECK = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
