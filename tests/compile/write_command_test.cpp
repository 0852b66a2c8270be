/*
 * Runs the whole Write command, from editor text to finished deck, and checks the outcome, the
 * messages, the edited text and the bytes on disk. The fixture's write() passes the text through
 * write_command with a temporary scratch folder and returns what the user would see, while tests
 * read the deck from output_ themselves. Calls within one test share state_, so they also show
 * that a stopped or failed run does not spoil the next. Failure cases put a known old deck in
 * place first and expect it back unchanged.
 */
#include "compile/write_command.h"

#include <gtest/gtest.h>

#include "compile/messages.h"
#include "platform/scratch_lock.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_folder.h"

namespace {

using compile::WriteOutcome;
using testing_support::read_bytes;

const std::vector<std::uint8_t> kOldDeck = {'o', 'l', 'd', ' ', 'd', 'e', 'c', 'k'};

class WriteCommand : public ::testing::Test {
protected:
    // editor_text is the text after the run, which differs from the input when a final line break
    // was removed.
    struct Run {
        WriteOutcome outcome;
        std::string editor_text;
        std::vector<compile::Message> shown;
    };

    // Takes the text by value because write_command changes it in place; the changed copy is
    // returned in Run. The message recorder is new for each call, but state_ carries over.
    Run write(std::string editor_text, std::string_view name = "QDECK") {
        testing_support::RecordingMessageBox messages;
        compile::WriteOptions options;
        options.scratch_folder = scratch_.path();
        options.durability = platform::Durability::NoFlush;
        const auto outcome = compile::write_command(state_, editor_text, name, output_, messages, options);
        return {outcome, editor_text, messages.shown};
    }

    testing_support::TempFolder scratch_;
    testing_support::TempFolder out_folder_;
    // Not const: several tests point it at another path before they call write().
    std::filesystem::path output_ = out_folder_ / "Quizdeck.8xp";
    compile::WorkingState state_;
};

TEST_F(WriteCommand, DefaultCardsWriteThe128ByteDeckSilently) {
    const auto run = write(testing_support::kDefaultCardText);
    EXPECT_EQ(run.outcome, WriteOutcome::Written);
    EXPECT_TRUE(run.shown.empty());
    EXPECT_EQ(run.editor_text, "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2");  // one CR LF fewer
    const auto deck = read_bytes(output_);
    // The size follows from the text: 76 + 8 fixed bytes, then each side's length plus one closing
    // zero. Here that is 84 + 2 * (12 + 10) = 128.
    ASSERT_EQ(deck.size(), 128u);
    EXPECT_EQ(deck[126], 0x90);
    EXPECT_EQ(deck[127], 0x11);
    // Nothing but the deck is left beside it; the scratch files hold the
    // sides, and the lock file stays until the window closes.
    EXPECT_EQ(testing_support::folder_entries(out_folder_.path()), std::vector<std::string>{"Quizdeck.8xp"});
    EXPECT_EQ(testing_support::folder_entries(scratch_.path()),
              (std::vector<std::string>{"~tmp.lock", "~tmp1.tmp", "~tmp2.tmp"}));
}

TEST_F(WriteCommand, LargestDeckIs7584Bytes) {
    const auto run = write(testing_support::largest_card_text(), "BIGDECK");
    EXPECT_EQ(run.outcome, WriteOutcome::Written);
    // 250 cards with 14 characters and a closing zero on both sides give 84 + 250 * 2 * 15 = 7584,
    // the most the card limits allow.
    EXPECT_EQ(read_bytes(output_).size(), 7584u);
}

TEST_F(WriteCommand, OnlyOneFinalLineBreakIsRemoved) {
    // Q1 A1 Q2 and an empty line: the empty line is the second card's answer.
    auto run = write("Q1\r\nA1\r\nQ2\r\n\r\n");
    EXPECT_EQ(run.outcome, WriteOutcome::Written);
    EXPECT_EQ(run.editor_text, "Q1\r\nA1\r\nQ2\r\n");
    // 76 + 8 is the fixed part, 6 is Q1 and A1 with their closing zeros, and 4 is Q2 with its zero
    // plus the lone zero of the empty answer.
    EXPECT_EQ(read_bytes(output_).size(), 76u + 8u + 6u + 4u);

    // Q1 A1 and an empty line: a question without an answer.
    run = write("Q1\r\nA1\r\n\r\n");
    EXPECT_EQ(run.outcome, WriteOutcome::Failed);
    // The line break is gone from the editor even though the run failed.
    EXPECT_EQ(run.editor_text, "Q1\r\nA1\r\n");
}

TEST_F(WriteCommand, EveryStopLeavesTheOldDeckUntouched) {
    // Stopped goes with a message about the cards themselves, Failed with the general one. The
    // second case gets its text and message below.
    struct Case { const char* name; std::string text; WriteOutcome outcome; compile::Message message; } cases[] = {
        {"line too long", "Q\r\nfifteen letters", WriteOutcome::Stopped, compile::too_long_message("fifteen letters")},
        {"too many cards", "", WriteOutcome::Stopped, {}},
        {"question without answer", "Q1\r\nA1\r\nQ2", WriteOutcome::Failed, compile::unknown_error_message()},
        {"empty editor", "", WriteOutcome::Failed, compile::unknown_error_message()},
    };
    // 251 cards of one letter a side.
    cases[1].text.clear();
    // The command removes the last CR LF, which leaves exactly 502 lines, or 251 cards.
    for (int i = 0; i < 502; ++i) cases[1].text += "x\r\n";
    cases[1].message = compile::too_many_message(251);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so damage done by one case cannot show up in the next.
        testing_support::write_bytes(output_, kOldDeck);
        const auto run = write(c.text);
        EXPECT_EQ(run.outcome, c.outcome);
        ASSERT_EQ(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0], c.message);
        EXPECT_EQ(read_bytes(output_), kOldDeck);
        EXPECT_EQ(testing_support::folder_entries(out_folder_.path()), std::vector<std::string>{"Quizdeck.8xp"});
    }
}

TEST_F(WriteCommand, ARunAfterAStoppedOneWorks) {
    // All three runs share state_: the first stops on a long answer, the second fails on a missing
    // one, and the third must still write a complete deck.
    EXPECT_EQ(write("Q\r\nA far too long answer").outcome, WriteOutcome::Stopped);  // leaves channels open
    EXPECT_EQ(write("Q1\r\nA1\r\nQ2").outcome, WriteOutcome::Failed);
    const auto run = write(testing_support::kDefaultCardText);
    EXPECT_EQ(run.outcome, WriteOutcome::Written);
    EXPECT_EQ(read_bytes(output_).size(), 128u);
}

TEST_F(WriteCommand, ALongerOldDeckLeavesNoStaleTail) {
    // 5000 bytes are far more than the new 128, so overwriting in place without cutting the file
    // would show in the size.
    testing_support::write_bytes(output_, std::vector<std::uint8_t>(5000, 0xEE));
    EXPECT_EQ(write(testing_support::kDefaultCardText).outcome, WriteOutcome::Written);
    EXPECT_EQ(read_bytes(output_).size(), 128u);
}

TEST_F(WriteCommand, OutputThatCannotBeWrittenGivesTheGeneralFailure) {
    struct Case { const char* name; std::filesystem::path output; } cases[] = {
        {"folder does not exist", out_folder_ / "missing" / "deck.8xp"},
        {"path is a folder", out_folder_.path()},
        {"empty path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        output_ = c.output;
        const auto run = write(testing_support::kDefaultCardText);
        EXPECT_EQ(run.outcome, WriteOutcome::Failed);
        ASSERT_EQ(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0], compile::unknown_error_message());
    }
    // The missing folder was not created, and no temporary file was left by any of the three
    // cases.
    EXPECT_TRUE(testing_support::folder_entries(out_folder_.path()).empty());
}

// Another program holds the scratch folder's lock and does not let go: the
// Write gives up after a few seconds with the general message instead of
// freezing the window, and the next Write, once the lock is free, works.
TEST_F(WriteCommand, AScratchLockThatIsNeverLetGoEndsTheRunWithTheGeneralFailure) {
    testing_support::write_bytes(output_, kOldDeck);
    // Held in this same process, so the lock must also keep out a second request from its own
    // process.
    auto holder = platform::lock_scratch_folder(scratch_.path());
    const auto run = write(testing_support::kDefaultCardText);
    EXPECT_EQ(run.outcome, WriteOutcome::Failed);
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0], compile::unknown_error_message());
    EXPECT_EQ(read_bytes(output_), kOldDeck);
    // Assigning an empty lock lets go of the held one.
    holder = platform::ScratchLock();
    EXPECT_EQ(write(testing_support::kDefaultCardText).outcome, WriteOutcome::Written);
}

TEST_F(WriteCommand, ThePathIsTakenLiterally) {
    // A name that the pattern *.8xp would match, so expanding the wildcard would put this deck at
    // risk.
    const auto other = out_folder_ / "other.8xp";
    testing_support::write_bytes(other, kOldDeck);
    output_ = out_folder_ / "*.8xp";
#ifdef _WIN32
    // No Windows file may be named so; the wildcard reaches no other deck.
    EXPECT_EQ(write(testing_support::kDefaultCardText).outcome, WriteOutcome::Failed);
    EXPECT_EQ(read_bytes(other), kOldDeck);
#else
    EXPECT_EQ(write(testing_support::kDefaultCardText).outcome, WriteOutcome::Written);
    EXPECT_EQ(read_bytes(other), kOldDeck);
    EXPECT_EQ(read_bytes(out_folder_ / "*.8xp").size(), 128u);
#endif
}

TEST_F(WriteCommand, AFileNameAtTheSystemsLengthLimitCanBeWritten) {
    // 251 + 4 = 255 characters, the usual limit for one file name. A temporary name made by
    // lengthening the deck's own name would not fit.
    output_ = out_folder_ / (std::string(251, 'd') + ".8xp");
    EXPECT_EQ(write(testing_support::kDefaultCardText).outcome, WriteOutcome::Written);
    EXPECT_EQ(read_bytes(output_).size(), 128u);
}

TEST_F(WriteCommand, NameAndCharactersReachTheFile) {
    // é, [ and ß are translated; the name is written as given.
    const auto run = write("\xE9[\r\n\xDF", "ab");
    ASSERT_EQ(run.outcome, WriteOutcome::Written);
    const auto deck = read_bytes(output_);
    // The name takes eight bytes from offset 60; the two letters stay lower case and zeros fill
    // the rest.
    const std::vector<std::uint8_t> name(deck.begin() + 60, deck.begin() + 68);
    EXPECT_EQ(testing_support::to_hex(name), "61 62 00 00 00 00 00 00");
    const std::vector<std::uint8_t> body(deck.begin() + 74, deck.end() - 2);
    // The question's two characters become 96 C1 and the answer's single one BC, each side closed
    // by 00. AC 00 follows the question and AF 00 the answer.
    EXPECT_EQ(testing_support::to_hex(body), "9A 01 07 00 96 C1 00 AC 00 BC 00 AF 00");
}

}  // namespace

namespace {

// Whole files pasted into the editor: the user hears at once what is wrong.
TEST_F(WriteCommand, HugeCardTextsStopPromptlyWithAShortMessage) {
    // The first message quotes 100 characters and then dots, not all 10 MB. The binary case needs
    // an explicit length of 8 to keep its zero bytes; its second line is 7F plus 21 zeros, 22
    // characters, so the length rule stops the run before the zeros are refused.
    struct Case { const char* name; std::string text; compile::Message message; } cases[] = {
        {"10 MB on one line", std::string(10 * 1024 * 1024, 'x'),
         compile::Message{std::string(compile::kTooLongPrefix) + std::string(100, 'x') + "...",
                          compile::MessageIcon::None, std::nullopt}},
        {"100,000 short lines", "", compile::too_many_message(50000)},
        {"binary bytes", std::string("\x00\x01\xFF\x9A\r\n\x7F\x00", 8) + std::string(20, '\0'),
         compile::too_long_message(std::string(1, '\x7F') + std::string(21, '\0'))},
    };
    for (int i = 0; i < 100000; ++i) cases[1].text += "x\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::write_bytes(output_, kOldDeck);
        const auto run = write(c.text);
        EXPECT_EQ(run.outcome, WriteOutcome::Stopped);
        ASSERT_EQ(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0], c.message);
        EXPECT_EQ(read_bytes(output_), kOldDeck);
    }
}

TEST_F(WriteCommand, ControlBytesAreWrittenAsTheyAreButANulIsRefused) {
    auto run = write(std::string("\x01\x02\r\n\xFF\x9A", 6));
    ASSERT_EQ(run.outcome, WriteOutcome::Written);
    const auto deck = read_bytes(output_);
    const std::vector<std::uint8_t> body(deck.begin() + 74, deck.end() - 2);
    // 01 02 and FF 9A arrive unchanged, each followed by its closing 00.
    EXPECT_EQ(testing_support::to_hex(body), "9A 01 07 00 01 02 00 AC 00 FF 9A 00 AF 00");

    // A NUL would end its string early and shift every later card.
    testing_support::write_bytes(output_, kOldDeck);
    // The length of 5 matters: without it the string would end at the NUL, leaving a lone Q that
    // fails for want of an answer, and the test would pass without trying the NUL.
    run = write(std::string("Q\0\r\nA", 5));
    EXPECT_EQ(run.outcome, WriteOutcome::Failed);
    EXPECT_EQ(read_bytes(output_), kOldDeck);
}

}  // namespace
