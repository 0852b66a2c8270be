// Opening files in the window, with no toolkit: what lands in the card
// editor, the name box and the path box, and which message boxes show, for
// each kind of file a student brings.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fake_window.h"
#include "recording_window_message_box.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"
#include "ui/window_controller.h"

namespace {

namespace fs = std::filesystem;
using compile::MessageIcon;
using testing_support::FakeWindow;
using testing_support::RecordingWindowMessageBox;
using testing_support::TempFolder;
using ui::WindowController;

const fs::path kFixtures = QUIZDECK_UI_FIXTURES;
const fs::path kPackages = QUIZDECK_ANKI_FIXTURES;
const fs::path kWindowPackages = QUIZDECK_WINDOW_PACKAGES;

// The text a FakeWindow starts with. Tests of a refused open compare against it without setting
// the cards first, so the two must change together.
const std::string kSampleCards = "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n";

// Keeps the question and the decks it was given, then returns the preset answer, an index into
// that list counted from zero. Left empty, the answer means that no deck was picked.
class ChoosingDecks final : public ui::DeckChooser {
public:
    std::optional<std::size_t> choose(const std::string& question, const std::vector<ui::DeckChoice>& decks) override {
        asked = question;
        offered = decks;
        return answer;
    }
    std::optional<std::size_t> answer;
    std::string asked;
    std::vector<ui::DeckChoice> offered;
};

// The path box is not set here, so a test that writes must first set a path or open a file, which
// fills it. The controller is declared last because its initialiser uses the members above it, the
// scratch folder through options() included.
class WindowOpeningTest : public testing::Test {
protected:
    compile::WriteOptions options() const {
        compile::WriteOptions options;
        options.scratch_folder = scratch.path();
        options.durability = platform::Durability::NoFlush;
        return options;
    }

    // A copy of a fixture in the test's folder, so that the deck beside it
    // lands there too.
    fs::path copy(const fs::path& fixture) {
        const fs::path file = folder / fixture.filename().string();
        fs::copy_file(fixture, file, fs::copy_options::overwrite_existing);
        return file;
    }

    TempFolder folder;
    TempFolder scratch;
    FakeWindow window;
    RecordingWindowMessageBox messages;
    ChoosingDecks decks;
    WindowController controller{window, window, messages, decks, options()};
};

// One row of OpenedFileTest. The file is the fixture itself, and the test opens a copy of it; the
// cards are given as the editor holds them, with CR LF after every line.
struct OpenCase {
    const char* what;
    fs::path file;
    std::string cards;
    std::string name;
    std::vector<std::string> message_lines;  // of the one box shown; none when empty
};

class OpenedFileTest : public WindowOpeningTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenedFileTest, PutsTheCardsNameAndDeckInTheBoxes) {
    const OpenCase& c = GetParam();
    const fs::path file = copy(c.file);
    EXPECT_TRUE(controller.open_file(file, WindowController::Replace::Always));
    EXPECT_EQ(window.cards, c.cards);
    EXPECT_EQ(window.name_text, c.name);
    // replace_extension() changes the path it is called on, so it works on a copy: quizlet.txt
    // gives quizlet.8xp in the same folder.
    EXPECT_EQ(window.path_text, fs::path(file).replace_extension(".8xp"));
    if (c.message_lines.empty()) {
        // front() would be undefined on an empty list, but the streamed part is evaluated only
        // when the check fails, and then there is a box to show.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    std::string expected;
    // A line break goes before each line once there is some text, so the empty second entry of a
    // row yields a blank line between the heading and the first problem.
    for (const std::string& line : c.message_lines) expected += (expected.empty() ? "" : "\n") + line;
    EXPECT_EQ(messages.shown[0].text, expected);
}

// The calculator name is the file's name in capitals, without the hyphen: long-side gives
// LONGSIDE. Problems are counted one by one, not per card: "papillon de nuit" is one, with 8 + 1 +
// 2 + 1 + 4 = 16 characters, and "Łódź" adds two, for Ł and ź, while ó has a Windows-1252 form,
// which makes 3.
INSTANTIATE_TEST_SUITE_P(
    Window, OpenedFileTest,
    testing::Values(
        OpenCase{"Quizlet tab export", kFixtures / "quizlet.txt", "chat\r\ncat\r\nchien\r\ndog\r\n", "QUIZLET", {}},
        OpenCase{"Anki text export", kFixtures / "anki.txt", "chat\r\ncat\r\nchien le chien\r\ndog\r\n", "ANKI", {}},
        OpenCase{"Anki package of one deck", kWindowPackages / "verbs.apkg",
                 "comer\r\nto eat\r\nhablar\r\nto speak\r\n", "VERBS", {}},
        OpenCase{"card file with problems", kFixtures / "problems.txt",
                 "papillon de nuit\r\nmoth\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA\r\ncity\r\nchat\r\ncat\r\n", "PROBLEMS",
                 {"The cards are in the editor, but 3 need fixing before the deck can be written:", "",
                  "problems.txt:1: question \"papillon de nuit\" is 16 characters long, more than 14",
                  "problems.txt:3: question \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" holds '\xC5\x81' (U+0141), which has no "
                  "Windows-1252 form and cannot go on the calculator",
                  "problems.txt:3: question \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" holds '\xC5\xBA' (U+017A), which has no "
                  "Windows-1252 form and cannot go on the calculator"}},
        OpenCase{"Anki package with a side too long", kPackages / "long-side.apkg",
                 "chat\r\ncat\r\nle papillon de nuit\r\nmoth\r\n", "LONGSIDE",
                 {"The cards are in the editor, but 1 needs fixing before the deck can be written:", "",
                  "long-side.apkg: line 3 (note 2): question \"le papillon de nuit\" is 19 characters long, more than "
                  "14"}}),
    [](const testing::TestParamInfo<OpenCase>& row) { return testing_support::test_name(row.param.what); });

// A card the calculator cannot take still opens, for the student to fix in
// the editor: the box lists it, and Write stops at it as at typed text.
struct ProblemCardCase {
    const char* what;
    // Line ends here are bare LF; the test works out the editor's CR LF text from them.
    std::string text;           // the file's
    std::string listed;         // the line of the box naming the problem
    std::string write_message;  // Write's own
};

class ProblemCardTest : public WindowOpeningTest, public testing::WithParamInterface<ProblemCardCase> {};

// Two boxes come in turn: opening lists the problem, then Write, pressed without any edit, stops
// with its own wording. Neither the cards nor the path box is set by the test; both are filled by
// open_file(), which is why cards.8xp is the deck looked for at the end.
TEST_P(ProblemCardTest, OpensInTheEditorAndWriteStopsAtIt) {
    const ProblemCardCase& c = GetParam();
    testing_support::write_bytes(folder / "cards.txt", std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    ASSERT_TRUE(controller.open_file(folder / "cards.txt", WindowController::Replace::Always));
    std::string lines = c.text;
    // In "chat\ncat\n" the first LF is at 4. Inserting CR there moves it to 5, and stepping by 2
    // goes on from 6, the c of "cat". A step of 1 would find the same LF again and never end.
    for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2) lines.insert(at, "\r");
    EXPECT_EQ(window.cards, lines);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "The cards are in the editor, but 1 needs fixing before the deck can be written:\n\n" + c.listed);

    EXPECT_EQ(controller.press_write(), compile::WriteOutcome::Stopped);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, c.write_message);
    EXPECT_FALSE(fs::exists(folder / "cards.8xp"));
}

INSTANTIATE_TEST_SUITE_P(
    Window, ProblemCardTest,
    testing::Values(
        ProblemCardCase{"a side of 15 characters", "chat\ncat\nABCDEFGHIJKLMNO\nanswer\n",
                        "cards.txt:3: question \"ABCDEFGHIJKLMNO\" is 15 characters long, more than 14",
                        "ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD ABCDEFGHIJKLMNO"},
        ProblemCardCase{"a character with no calculator form", "chat\ncat\nbeetle\n\xD0\x96uk\n",
                        "cards.txt:4: answer \"\xD0\x96uk\" holds '\xD0\x96' (U+0416), which has no Windows-1252 form "
                        "and cannot go on the calculator",
                        "The character \"\xD0\x96\" (U+0416) on card line 4 has no form on the calculator. Nothing "
                        "was written; change or remove that character and write again."}),
    [](const testing::TestParamInfo<ProblemCardCase>& row) { return testing_support::test_name(row.param.what); });

TEST_F(WindowOpeningTest, APackageOfSeveralDecksOpensTheDeckChosenFromTheList) {
    // Counted from zero, so this picks the fourth deck offered, Spanish::Verbs.
    decks.answer = 3;
    const fs::path file = copy(kPackages / "current.apkg");
    EXPECT_TRUE(controller.open_file(file, WindowController::Replace::Always));
    EXPECT_EQ(decks.asked, "current.apkg holds several decks. Open which one?");
    // A filtered deck, whose cards count in their home deck too; the parent
    // deck with its subdecks' cards (a note with a card in each counts once).
    EXPECT_EQ(decks.offered, (std::vector<ui::DeckChoice>{
                                 {"Custom Study Session", 1}, {"Spanish", 9}, {"Spanish::Nouns", 6}, {"Spanish::Verbs", 4}}));
    EXPECT_EQ(window.cards, "comer\r\nto eat (food)\r\nhablar\r\nto speak\r\nser\r\nto be\r\ntener\r\nto have\r\n");
    // The deck file and name as --deck gives them: the deck's last level.
    EXPECT_EQ(window.name_text, "VERBS");
    EXPECT_EQ(window.path_text, folder / "Verbs.8xp");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowOpeningTest, ChoosingNoDeckLeavesTheWindowAsItWas) {
    decks.answer = std::nullopt;
    EXPECT_FALSE(controller.open_file(copy(kPackages / "current.apkg"), WindowController::Replace::Always));
    // Four decks offered shows that the open got as far as the question, so the false result comes
    // from the empty answer and not from an unreadable package.
    EXPECT_EQ(decks.offered.size(), 4u);
    EXPECT_EQ(window.cards, kSampleCards);
    EXPECT_EQ(window.name_text, "QDECK");
    EXPECT_TRUE(messages.shown.empty());
}

struct UnreadableCase {
    const char* what;
    fs::path file;
    std::string message_start;
};

class UnreadableFileTest : public WindowOpeningTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, ShowsOneMessageAndLeavesTheWindowAsItWas) {
    const UnreadableCase& c = GetParam();
    // A path that opening the copied fixture would not produce, so a failed open that still
    // touches the box is caught.
    window.path_text = "/before/deck.8xp";
    EXPECT_FALSE(controller.open_file(copy(c.file), WindowController::Replace::Always));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.starts_with(c.message_start)) << messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window.cards, kSampleCards);
    EXPECT_EQ(window.name_text, "QDECK");
    EXPECT_EQ(window.path_text, "/before/deck.8xp");
}

INSTANTIATE_TEST_SUITE_P(
    Window, UnreadableFileTest,
    testing::Values(UnreadableCase{"a PDF", kFixtures / "notes.pdf", "notes.pdf: this is a PDF document, not card text"},
                    UnreadableCase{"a damaged package", kPackages / "truncated.apkg",
                                   "truncated.apkg: the package is damaged or truncated"},
                    UnreadableCase{"a zip that is no package", kPackages / "other-zip.apkg",
                                   "other-zip.apkg: a zip, but not an Anki package"}),
    [](const testing::TestParamInfo<UnreadableCase>& row) { return testing_support::test_name(row.param.what); });

TEST_F(WindowOpeningTest, OnlyTheFirstFewProblemsAreListedTheRestCounted) {
    std::string text;
    for (int i = 1; i <= 8; ++i) text += "question number " + std::to_string(i) + "\nanswer\n";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    testing_support::write_bytes(folder / "long.txt", bytes);
    EXPECT_TRUE(controller.open_file(folder / "long.txt", WindowController::Replace::Always));
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& shown = messages.shown[0].text;
    EXPECT_NE(shown.find("long.txt:9: question \"question number 5\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("long.txt:11:"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("\n3 more problems not listed")) << shown;
}

TEST_F(WindowOpeningTest, AFileThatIsNotThereSaysSo) {
    EXPECT_FALSE(controller.open_file(folder / "gone.txt", WindowController::Replace::Always));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.starts_with("gone.txt: cannot read: ")) << messages.shown[0].text;
    EXPECT_EQ(window.cards, kSampleCards);
}

TEST_F(WindowOpeningTest, ADeckOpensAsItsCardsAndWriteGivesItsBytesBack) {
    window.name_text = "FRENCH";
    window.path_text = folder / "french.8xp";
    window.cards = "le chat\r\nthe cat\r\n\xC3\xA9t\xC3\xA9\r\nsummer\r\n";
    ASSERT_EQ(controller.press_write(), compile::WriteOutcome::Written);
    const auto written = testing_support::read_bytes(folder / "french.8xp");

    // A second window and controller start from the sample cards, so the cards, name and path
    // checked below can only have come from the file.
    FakeWindow other;
    WindowController opening{other, other, messages, decks, options()};
    ASSERT_TRUE(opening.open_file(folder / "french.8xp", WindowController::Replace::Always));
    // The write dropped the final line break from the first window's editor; opening the deck
    // gives the cards with one again.
    EXPECT_EQ(other.cards, "le chat\r\nthe cat\r\n\xC3\xA9t\xC3\xA9\r\nsummer\r\n");
    EXPECT_EQ(other.name_text, "FRENCH");
    EXPECT_EQ(other.path_text, folder / "french.8xp");  // Write saves the deck itself
    // Removed so that the bytes read at the end can only be those of the second write.
    fs::remove(folder / "french.8xp");
    ASSERT_EQ(opening.press_write(), compile::WriteOutcome::Written);
    EXPECT_EQ(testing_support::read_bytes(folder / "french.8xp"), written);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowOpeningTest, ADamagedDeckSaysWhereAndLeavesTheWindowAsItWas) {
    testing_support::write_bytes(folder / "cut.8xp", {'*', '*', 'T', 'I', '8', '3', 'F', '*'});
    EXPECT_FALSE(controller.open_file(folder / "cut.8xp", WindowController::Replace::Always));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.starts_with("cut.8xp: byte ")) << messages.shown[0].text;
    EXPECT_EQ(window.cards, kSampleCards);
}

// A drop replaces cards the user has changed only after asking.
TEST_F(WindowOpeningTest, DroppingOnUnchangedCardsAsksNothing) {
    EXPECT_TRUE(controller.open_file(copy(kFixtures / "quizlet.txt"), WindowController::Replace::AskIfChanged));
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_EQ(window.cards, "chat\r\ncat\r\nchien\r\ndog\r\n");
}

TEST_F(WindowOpeningTest, DroppingOnChangedCardsAsksAndCancelKeepsThem) {
    window.cards = "my own\r\ncards\r\n";
    // The answer the recorder gives when asked: false is Cancel.
    messages.answer = false;
    EXPECT_FALSE(controller.open_file(copy(kFixtures / "quizlet.txt"), WindowController::Replace::AskIfChanged));
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0], WindowController::replace_question("quizlet.txt"));
    EXPECT_EQ(window.cards, "my own\r\ncards\r\n");
    EXPECT_EQ(window.name_text, "QDECK");
}

TEST_F(WindowOpeningTest, DroppingOnChangedCardsAsksAndOkReplacesThem) {
    window.cards = "my own\r\ncards\r\n";
    // The recorder's answer is not set here, so the test rests on it being OK from the start.
    EXPECT_TRUE(controller.open_file(copy(kFixtures / "quizlet.txt"), WindowController::Replace::AskIfChanged));
    EXPECT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(window.cards, "chat\r\ncat\r\nchien\r\ndog\r\n");
    // Now unchanged since the open: the next drop asks nothing.
    EXPECT_TRUE(controller.open_file(copy(kFixtures / "anki.txt"), WindowController::Replace::AskIfChanged));
    // Still the one question: opening makes the new cards the state that later changes are
    // measured against.
    EXPECT_EQ(messages.asked.size(), 1u);
}

TEST_F(WindowOpeningTest, CardsWrittenCountAsUnchanged) {
    window.cards = "my own\r\ncards\r\n";
    window.path_text = folder / "own.8xp";
    // Writing also drops the final line break, so the editor no longer holds exactly what was set
    // above; that must not be taken for a change.
    ASSERT_EQ(controller.press_write(), compile::WriteOutcome::Written);
    EXPECT_TRUE(controller.open_file(copy(kFixtures / "quizlet.txt"), WindowController::Replace::AskIfChanged));
    EXPECT_TRUE(messages.asked.empty());
}

TEST_F(WindowOpeningTest, AnUnreadableDropAsksNothing) {
    window.cards = "my own\r\ncards\r\n";
    // The file has to prove readable before any question is asked, so the user is not asked to
    // give up cards for a file that cannot replace them.
    EXPECT_FALSE(controller.open_file(copy(kFixtures / "notes.pdf"), WindowController::Replace::AskIfChanged));
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace

// Memory running out while a file is read is a message, and the editor keeps
// its cards: the window never aborts on a file. (In a child process whose
// address space is capped a little above what it uses: a sanitizer's shadow
// memory would not fit, so not under one.)
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(WindowOpeningTest, RunningOutOfMemoryWhileOpeningIsToldAndKeepsTheCards) {
    const fs::path big = folder / "big.txt";
    {
        // The stream lives in this block so that it is closed, and the file complete, before the
        // child opens it.
        std::ofstream out(big, std::ios::binary);
        const std::string lines(1 << 20, 'a');
        // Fifteen lines of 1048576 letters and an LF make 15728655 bytes, nearly twice the 8388608
        // left under the cap below.
        for (int i = 0; i < 15; ++i) out << lines << "\n";
    }
    // The cap is set in a child because it covers the whole process: set here, it would starve the
    // tests that follow. The child reports by exit code, 0 for success and 2 to 6 for the step
    // that went wrong.
    const auto result = testing_support::run_in_child({}, [&] {
        std::ifstream statm("/proc/self/statm");
        long pages = 0;
        statm >> pages;
        // The first number in statm is the total program size in pages, while RLIMIT_AS is in
        // bytes, hence the product. With 3000 pages of 4096 bytes the limit would be 12288000 +
        // 8388608 = 20676608.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (8u << 20);
        const rlimit capped{limit, limit};
        if (::setrlimit(RLIMIT_AS, &capped) != 0) return 2;
        if (controller.open_file(big, WindowController::Replace::Always)) return 3;
        if (messages.shown.size() != 1) return 4;
        if (messages.shown[0].text != "big.txt: cannot open: there is not enough memory to read it") return 5;
        return window.cards == kSampleCards ? 0 : 6;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
}
#endif
