#!/usr/bin/python3
"""The web page in Debian's headless Chromium, driven with real key and mouse
events through WebDriver: the window's controls, the typing aid, Write's
download against `quizdeck build`, the messages, the About box, opening card
files, no request to another origin, and a second visit offline.

Usage: page_test.py SITE_FOLDER QUIZDECK   (the built site, the Linux quizdeck)
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "web"))
from chromium import Server, quit_chromium, start_chromium, wait_until_ready  # noqa: E402

SITE = QUIZDECK = None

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
        rects = self.driver.execute_script(
            "const o = document.getElementById('Text3').getBoundingClientRect();"
            "const out = {};"
            "for (const e of document.querySelectorAll('#client > *')) {"
            "  const r = e.getBoundingClientRect();"
            "  out[e.id] = [r.left - o.left, r.top - o.top, r.width, r.height,"
            "               e.value !== undefined && e.tagName !== 'BUTTON' ? e.value : e.textContent];"
            "}"
            "return out;")
        self.assertEqual(set(rects), set(CONTROLS))
        for name, (box, text) in CONTROLS.items():
            with self.subTest(name):
                self.assertEqual(tuple(rects[name][:4]), box)
                self.assertEqual(rects[name][4], text)
        self.assertEqual(self.element("window-title").text, "Form1")
        client = self.element("client").rect
        self.assertEqual((client["width"], client["height"]), (312, 413))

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
        options = [o.text for o in self.driver.find_elements(By.CSS_SELECTOR, "#decks-list option")]
        # A filtered deck first, then the parent with its subdecks' cards, then the two decks of cards.
        self.assertEqual(options, ["Custom Study Session (1 card)", "Spanish (9 cards)", "Spanish::Nouns (6 cards)",
                                   "Spanish::Verbs (4 cards)"])
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN).perform()
        self.element("decks-ok").click()
        self.wait_for_cards("comer\nto eat (food)\nhablar\nto speak\nser\nto be\ntener\nto have\n")
        self.assertEqual(self.value("Text2"), "VERBS")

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

    def test_press_about_shows_the_about_box(self):
        shown = self.run_js("b.page.pressAbout(); return b.shown")
        self.assertEqual(len(shown), 1)
        self.assertEqual(shown[0][1:], ["information", "About Quizdeck Creater Utility"])


class OfflineTest(unittest.TestCase):
    def test_second_visit_shows_the_window_with_the_server_stopped(self):
        server = Server(SITE)
        downloads = pathlib.Path(tempfile.mkdtemp(prefix="quizdeck-downloads-"))
        driver = start_chromium(downloads)
        try:
            driver.get(server.url)
            WebDriverWait(driver, 10).until(lambda d: d.execute_script(
                "return navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)"))
            server.stop()
            driver.refresh()
            wait_until_ready(driver)
            self.assertEqual(driver.find_element(By.ID, "Command1").text, "Write Quizdeck")
            driver.find_element(By.ID, "Command1").click()
            target = downloads / "Quizdeck.8xp"
            WebDriverWait(driver, 10).until(lambda d: target.exists())
        finally:
            quit_chromium(driver)
            server.stop()
            shutil.rmtree(downloads, ignore_errors=True)


if __name__ == "__main__":
    SITE, QUIZDECK = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
