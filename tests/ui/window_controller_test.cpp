// What the window does when its buttons are pressed and when it closes, with
// no toolkit: the boxes are plain strings and the message boxes are recorded.
#include "ui/window_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_window.h"
#include "platform/scratch_folder.h"
#include "platform/scratch_lock.h"
#include "recording_window_message_box.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"

namespace {

using compile::MessageIcon;
using compile::WriteOutcome;
using testing_support::FakeWindow;
using testing_support::RecordingWindowMessageBox;
using testing_support::TempFolder;

// Picks no deck, whatever it is offered. The controller needs a chooser, but none of the tests
// here opens a file.
class NoDecks final : public ui::DeckChooser {
public:
    std::optional<std::size_t> choose(const std::string&, const std::vector<ui::DeckChoice>&) override {
        return std::nullopt;
    }
};

class WindowControllerTest : public testing::Test {
protected:
    // Runs after every member is built, the controller included. The controller is given the
    // window itself, so a path, name or card text set here or later in a test is what the next
    // press reads.
    WindowControllerTest() { window.path_text = folder / "deck.8xp"; }

    compile::WriteOptions options() const {
        compile::WriteOptions options;
        options.scratch_folder = scratch.path();
        options.durability = platform::Durability::NoFlush;
        return options;
    }
    bool scratch_file_exists(const char* name) const { return std::filesystem::exists(scratch / name); }
    std::vector<std::uint8_t> deck() const { return testing_support::read_bytes(folder / "deck.8xp"); }

    // Members are built in this order and destroyed in reverse. The controller must stay last: its
    // initialiser takes the window, the message recorder, the chooser and, through options(), the
    // scratch folder, and it has to go before they do.
    TempFolder folder;
    TempFolder scratch;
    FakeWindow window;
    RecordingWindowMessageBox messages;
    NoDecks decks;
    ui::WindowController controller{window, window, messages, decks, options()};
};

TEST_F(WindowControllerTest, WriteWithTheSampleCardsWritesTheTwoCardDeckSilently) {
    EXPECT_EQ(controller.press_write(), WriteOutcome::Written);
    EXPECT_TRUE(messages.shown.empty());
    const auto bytes = deck();
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(std::string(bytes.begin() + 60, bytes.begin() + 65), "QDECK");
    // The low byte comes first: 0x90 + 0x11 * 256 = 144 + 4352 = 4496.
    EXPECT_EQ(bytes[126], 0x90);  // checksum 4496
    EXPECT_EQ(bytes[127], 0x11);
    // The one final line break the command drops, taken off the editor alone.
    EXPECT_EQ(window.cards, "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2");
    EXPECT_EQ(window.final_line_breaks_dropped, 1);
    EXPECT_EQ(window.cards_replaced, 0);
}

TEST_F(WindowControllerTest, WriteWithoutAFinalLineBreakLeavesTheEditorAlone) {
    window.cards = "Q\r\nA";
    EXPECT_EQ(controller.press_write(), WriteOutcome::Written);
    EXPECT_EQ(window.cards, "Q\r\nA");
    EXPECT_EQ(window.final_line_breaks_dropped + window.cards_replaced, 0);
}

TEST_F(WindowControllerTest, EveryWriteRunsInTheSameWorkingStateFromScratch) {
    ASSERT_EQ(controller.press_write(), WriteOutcome::Written);
    const auto first = deck();
    // The first write took the final line break off the editor. Putting it back makes the second
    // write start from the same text, so equal bytes show that nothing left by the first run gets
    // into the second.
    window.cards += "\r\n";
    ASSERT_EQ(controller.press_write(), WriteOutcome::Written);
    EXPECT_EQ(deck(), first);
}

// One row of StoppedWriteTest. The what text is turned into the test's name, which googletest
// needs to be different for each row. The path stays relative because a row is made without a
// fixture, and the temporary folder belongs to the fixture.
struct StoppedWrite {
    const char* what;
    std::string cards;
    std::string name;
    const char* path;  // under the test's folder
    WriteOutcome outcome;
    ui::WindowMessage message;
    // The editor's stretch selected for the user to fix: {start, length} in
    // characters, each CR LF two.
    std::optional<std::pair<std::size_t, std::size_t>> selected = std::nullopt;
};

// Gives cards of two lines, q0 and a0 onwards, each line ended by CR LF. The result for n is
// therefore a prefix of the result for n + 1, and its size is the offset at which the next card
// starts.
std::string many_cards(int count) {
    std::string cards;
    for (int i = 0; i < count; ++i) cards += "q" + std::to_string(i) + "\r\na" + std::to_string(i) + "\r\n";
    return cards;
}

const char* const kLetterWithNoForm =
    "The character \"\xC5\x81\" (U+0141) on card line 3 has no form on the "
    "calculator. Nothing was written; change or remove that character and write again.";

class StoppedWriteTest : public WindowControllerTest, public testing::WithParamInterface<StoppedWrite> {};

TEST_P(StoppedWriteTest, ShowsOneMessageAndWritesNothing) {
    const StoppedWrite& c = GetParam();
    window.cards = c.cards;
    window.name_text = c.name;
    window.path_text = folder / c.path;
    EXPECT_EQ(controller.press_write(), c.outcome);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], c.message);
    // The empty case is compared too. The last two rows give no selection, since the fault lies in
    // the name or the folder and not in the cards, and they fail if anything is selected.
    EXPECT_EQ(window.selected, c.selected);
    EXPECT_FALSE(std::filesystem::exists(folder / c.path));
}

// The selections count characters, not bytes: "été" and its CR LF take 3 + 2 = 5, so the next line
// starts at 5, though it is 7 bytes in. For 251 cards the start is 10 * 8 + 90 * 10 + 150 * 12 =
// 2780 and the length is that of "q250", 4. Some literals are split after a hex escape because a
// following d or C would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Window, StoppedWriteTest,
    testing::Values(
        StoppedWrite{"a line of fifteen characters", "ABCDEFGHIJKLMNO\r\nanswer\r\n", "QDECK", "deck.8xp",
                     WriteOutcome::Stopped,
                     {"ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD ABCDEFGHIJKLMNO",
                      MessageIcon::None, std::nullopt},
                     std::pair<std::size_t, std::size_t>{0, 15}},
        // Accented letters count one character each before the line.
        StoppedWrite{"an answer too long after accented letters", "\xC3\xA9t\xC3\xA9\r\nthe summer, in French\r\n",
                     "QDECK", "deck.8xp", WriteOutcome::Stopped,
                     {"ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD the summer, in French",
                      MessageIcon::None, std::nullopt},
                     std::pair<std::size_t, std::size_t>{5, 21}},
        // The first card over the limit.
        StoppedWrite{"251 cards", many_cards(251), "QDECK", "deck.8xp", WriteOutcome::Stopped,
                     {"Max 250 cards, sorry. You have 251.", MessageIcon::Warning, "Too many cards."},
                     std::pair<std::size_t, std::size_t>{many_cards(250).size(), 4}},
        StoppedWrite{"a letter with no calculator form", "Q1\r\nA1\r\nQ2 \xC5\x81\xC3\xB3" "d\xC5\xBA\r\nA2\r\n",
                     "QDECK", "deck.8xp", WriteOutcome::Stopped,
                     {kLetterWithNoForm, MessageIcon::Warning, std::nullopt},
                     std::pair<std::size_t, std::size_t>{8, 7}},
        StoppedWrite{"a name letter with no calculator form", "Q\r\nA\r\n", "QD\xC4\x98" "CK", "deck.8xp",
                     WriteOutcome::Stopped,
                     {"The character \"\xC4\x98\" (U+0118) in the calculator "
                      "name has no form on the calculator. Nothing was written; change or remove that character "
                      "and write again.",
                      MessageIcon::Warning, std::nullopt}},
        StoppedWrite{"a folder that does not exist", "Q\r\nA\r\n", "QDECK", "no such folder/deck.8xp",
                     WriteOutcome::Failed, {"UNKNOWN ERROR!", MessageIcon::None, std::nullopt}}),
    [](const testing::TestParamInfo<StoppedWrite>& row) { return testing_support::test_name(row.param.what); });

// The snowman has no Windows-1252 form, so the write stops at it. The text ends in a line break
// that a run reaching the command would have dropped; finding it still there shows the stop came
// earlier.
TEST_F(WindowControllerTest, TheEditorStaysAsItWasWhenTheWriteStopsBeforeTheCommand) {
    window.cards = "Q \xE2\x98\x83\r\nA\r\n";
    controller.press_write();
    EXPECT_EQ(window.cards, "Q \xE2\x98\x83\r\nA\r\n");
    EXPECT_EQ(window.final_line_breaks_dropped + window.cards_replaced, 0);
}

TEST_F(WindowControllerTest, AWriteThatFailedIsFollowedByOneThatWorks) {
    window.path_text = folder / "no such folder" / "deck.8xp";
    EXPECT_EQ(controller.press_write(), WriteOutcome::Failed);
    window.path_text = folder / "deck.8xp";
    EXPECT_EQ(controller.press_write(), WriteOutcome::Written);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(deck().size(), 128u);
}

TEST_F(WindowControllerTest, AboutShowsTheAboutBoxAndChangesNothing) {
    controller.press_about();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, std::optional<std::string>("About Quizdeck Creater Utility"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_NE(messages.shown[0].text.find("Memoriquest"), std::string::npos);
    EXPECT_EQ(window.cards_replaced, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "deck.8xp"));
}

TEST_F(WindowControllerTest, ClosingAfterAWriteRemovesTheScratchFiles) {
    ASSERT_EQ(controller.press_write(), WriteOutcome::Written);
    ASSERT_TRUE(scratch_file_exists("~tmp1.tmp"));
    ASSERT_TRUE(scratch_file_exists("~tmp2.tmp"));
    // The temporary stream closes at the end of the statement, so the file is complete before
    // close() runs. It plays a leftover of an earlier run, which close() must remove along with
    // the window's own files.
    std::ofstream(scratch / "~tmp3.tmp") << "left by a stopped run";
    controller.close();
    for (const char* name : platform::kScratchFileNames) EXPECT_FALSE(scratch_file_exists(name)) << name;
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowControllerTest, ClosingAfterARunStoppedAtALimitRemovesItsOpenFiles) {
    window.cards = many_cards(251);
    ASSERT_EQ(controller.press_write(), WriteOutcome::Stopped);
    controller.close();
    for (const char* name : platform::kScratchFileNames) EXPECT_FALSE(scratch_file_exists(name)) << name;
}

TEST_F(WindowControllerTest, ClosingTwiceCleansOnceAndShowsNothing) {
    controller.close();
    // Made after the first close, so it can only belong to someone else. A second close that
    // cleaned again would delete files from under another window sharing the folder.
    std::ofstream(scratch / "~tmp1.tmp") << "another window's run";
    controller.close();
    EXPECT_TRUE(scratch_file_exists("~tmp1.tmp"));
    EXPECT_TRUE(messages.shown.empty());
}

// Another program holds the scratch folder's lock (here a lock of its own,
// which the window's tries cannot share): each try of the window comes back
// at once, saying "not yet", so the window's event loop runs on between them.
class HeldLockTest : public WindowControllerTest {
protected:
    // The local variable hides the method of the same name from its own declaration on, hence
    // this->. Tests that let the lock go allow sixty seconds, far more than they need; tests of
    // giving up allow 100 ms, to end soon.
    compile::WriteOptions patient(std::chrono::milliseconds patience) const {
        compile::WriteOptions options = this->options();
        options.lock_patience = patience;
        return options;
    }
    // Tries again, as the window's timer does, until an answer comes.
    template <typename Try>
    static auto tried_until_done(Try attempt) {
        // Works for both kinds of try: a filled optional and a true bool both count as done. An
        // outcome of Failed ends the loop as well, because the optional then holds a value. The
        // loop has no limit of its own and relies on the controller's patience running out.
        for (;;) {
            if (auto done = attempt()) return done;
            std::this_thread::sleep_for(ui::kLockRetryInterval);
        }
    }

    // Taken after the base fixture is built, since it needs the scratch folder, and destroyed
    // before that folder. Assigning an empty lock to it is how a test lets go.
    platform::ScratchLock holder = platform::lock_scratch_folder(scratch.path());
};

TEST_F(HeldLockTest, AWriteWaitsForTheLockAndIsMadeOnceItIsLetGo) {
    ui::WindowController waiting{window, window, messages, decks, patient(std::chrono::seconds(60))};
    // Neither press blocks: an empty optional says the write is still pending, and pressing again
    // carries the same wait on.
    EXPECT_EQ(waiting.press_write(), std::nullopt);
    EXPECT_EQ(waiting.press_write(), std::nullopt);
    EXPECT_TRUE(waiting.write_waiting());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window.final_line_breaks_dropped, 0);  // nothing of the run is done yet
    EXPECT_FALSE(std::filesystem::exists(folder / "deck.8xp"));

    holder = {};
    EXPECT_EQ(waiting.press_write(), WriteOutcome::Written);
    EXPECT_FALSE(waiting.write_waiting());
    EXPECT_EQ(deck().size(), 128u);
    EXPECT_EQ(window.final_line_breaks_dropped, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HeldLockTest, AWriteGivesUpWithTheGeneralFailureOnceItsPatienceIsSpent) {
    ui::WindowController waiting{window, window, messages, decks, patient(std::chrono::milliseconds(100))};
    EXPECT_EQ(tried_until_done([&] { return waiting.press_write(); }), WriteOutcome::Failed);
    EXPECT_EQ(messages.shown, (std::vector<ui::WindowMessage>{{"UNKNOWN ERROR!", MessageIcon::None, std::nullopt}}));
    EXPECT_EQ(window.final_line_breaks_dropped, 1);  // as every run that fails
    EXPECT_FALSE(std::filesystem::exists(folder / "deck.8xp"));
    EXPECT_FALSE(waiting.write_waiting());
}

TEST_F(HeldLockTest, ACloseWaitsForTheLockThenRemovesTheScratchFiles) {
    std::ofstream(scratch / "~tmp1.tmp") << "cards";
    ui::WindowController waiting{window, window, messages, decks, patient(std::chrono::seconds(60))};
    EXPECT_FALSE(waiting.try_close());
    EXPECT_TRUE(scratch_file_exists("~tmp1.tmp"));
    holder = {};
    EXPECT_TRUE(waiting.try_close());
    EXPECT_FALSE(scratch_file_exists("~tmp1.tmp"));
    EXPECT_TRUE(waiting.try_close());
}

TEST_F(HeldLockTest, ALockNeverLetGoLeavesTheScratchFilesAndTheWindowCloses) {
    std::ofstream(scratch / "~tmp1.tmp") << "cards";
    ui::WindowController waiting{window, window, messages, decks, patient(std::chrono::milliseconds(100))};
    // True here means the window may close, not that the cleaning was done: once the 100 ms are
    // spent the file is still there.
    EXPECT_TRUE(tried_until_done([&] { return waiting.try_close(); }));
    EXPECT_TRUE(scratch_file_exists("~tmp1.tmp"));
    // The end of the program does not wait at all.
    ui::WindowController ending{window, window, messages, decks, patient(std::chrono::seconds(60))};
    // Sixty seconds of patience are allowed here, yet close() returns while the lock is still held
    // and leaves the file in place.
    ending.close();
    EXPECT_TRUE(scratch_file_exists("~tmp1.tmp"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HeldLockTest, ClosingWhileAWriteWaitsMakesTheWriteFirst) {
    ui::WindowController waiting{window, window, messages, decks, patient(std::chrono::seconds(60))};
    ASSERT_EQ(waiting.press_write(), std::nullopt);
    EXPECT_FALSE(waiting.try_close());
    holder = {};
    // One call does both jobs, in an order that matters: the waiting write is made, then the
    // scratch files are removed. Cleaning first would leave the write's own files behind.
    EXPECT_TRUE(waiting.try_close());
    EXPECT_EQ(deck().size(), 128u);
    for (const char* name : platform::kScratchFileNames) EXPECT_FALSE(scratch_file_exists(name)) << name;
}

}  // namespace
