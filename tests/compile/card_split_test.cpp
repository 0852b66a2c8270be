/*
 * Feeds card texts to compile::split_cards and checks the questions and answers it separates, the
 * scratch files it leaves and the ways it stops. Lines alternate between question and answer. A
 * line that is too long, or a card too many, ends in a message box and an empty count, while a
 * missing answer, an end marker in a question's place or a missing scratch folder ends in an
 * exception. The fixture keeps one working state and one folder for a whole test, so the state's
 * channels are closed before each further split.
 */
#include "compile/card_split.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "compile/messages.h"
#include "platform/file_error.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_folder.h"

namespace {

using compile::MessageIcon;

struct SplitRun {
    // Empty when the split stopped with a message.
    std::optional<int> ncards;
    // Counted from 1; 0 when the split ran to its end.
    std::size_t stopped_at_line = 0;
    std::string qtext, atext;
    std::vector<compile::Message> shown;
};

class CardSplit : public ::testing::Test {
protected:
    SplitRun split(std::string_view text) {
        // Several splits in a test share state_, and an earlier one may have left its files open
        // on these channels.
        state_.channels.close_all();
        testing_support::RecordingMessageBox messages;
        SplitRun run;
        run.ncards = compile::split_cards(state_, text, folder_.path(), messages);
        run.stopped_at_line = state_.stopped_at_line;
        run.qtext = state_.qtext;
        run.atext = state_.atext;
        run.shown = messages.shown;
        return run;
    }

    // The breaks go between the lines and not after the last: a final CR LF would add an empty
    // line, and lines(500) must be exactly 500.
    std::string lines(int count, std::string_view each = "x") {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? "\r\n" : "") + std::string(each);
        return text;
    }

    testing_support::TempFolder folder_;
    compile::WorkingState state_;
};

TEST_F(CardSplit, SplitsLinesIntoQuestionsAndAnswers) {
    const auto run = split("Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2");
    ASSERT_EQ(run.ncards, 2);
    EXPECT_EQ(run.qtext, "Question #1\r\nQuestion #2");
    EXPECT_EQ(run.atext, "Answer #1\r\nAnswer #2");
    EXPECT_TRUE(run.shown.empty());
    // The whole-text file is gone; the question and answer files stay until exit.
    EXPECT_EQ(testing_support::folder_entries(folder_.path()), (std::vector<std::string>{"~tmp1.tmp", "~tmp2.tmp"}));
    // In the file every question ends with CR LF, the last one too, while qtext has the break only
    // between questions.
    EXPECT_EQ(testing_support::read_bytes(folder_ / "~tmp1.tmp"),
              (std::vector<std::uint8_t>{'Q','u','e','s','t','i','o','n',' ','#','1','\r','\n',
                                         'Q','u','e','s','t','i','o','n',' ','#','2','\r','\n'}));
}

TEST_F(CardSplit, LineBreaksAndEmptySides) {
    // In the second case the final CR LF opens a fourth, empty line, which is the answer to Q2;
    // atext therefore ends in a bare break.
    struct Case { const char* name; std::string text; int ncards; std::string qtext, atext; } cases[] = {
        {"empty answer between others", "Q1\r\n\r\nQ2\r\nA2", 2, "Q1\r\nQ2", "\r\nA2"},
        {"empty last line is the last answer", "Q1\r\nA1\r\nQ2\r\n", 2, "Q1\r\nQ2", "A1\r\n"},
        {"lone CR ends a line", "Q1\rA1", 1, "Q1", "A1"},
        {"lone LF stays in the line", "Q\n1\r\nA1", 1, "Q\n1", "A1"},
        {"a line of 14 characters passes", "12345678901234\r\nA", 1, "12345678901234", "A"},
    };
    for (const auto& c : cases) {
        const auto run = split(c.text);
        EXPECT_EQ(run.ncards, c.ncards) << c.name;
        EXPECT_EQ(run.qtext, c.qtext) << c.name;
        EXPECT_EQ(run.atext, c.atext) << c.name;
        EXPECT_TRUE(run.shown.empty()) << c.name;
    }
}

TEST_F(CardSplit, ALoneLfCountsTowardTheFourteenCharacters) {
    const auto run = split("1234567\n1234567\r\nA");  // 15 characters with the LF
    EXPECT_FALSE(run.ncards);
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0].text, std::string(compile::kTooLongPrefix) + "1234567\n1234567");
}

TEST_F(CardSplit, TooLongLineStopsWithItsMessage) {
    struct Case { std::string text; std::string quoted; std::size_t line; } cases[] = {
        {"123456789012345\r\nA", "123456789012345", 1},
        {"Q\r\nAn answer too long", "An answer too long", 2},
        // The first offending line in reading order wins.
        {"Q\r\nA\r\nfirst line too long\r\nsecond line too long", "first line too long", 3},
        {"Q\r\n\r\nQ\rAn answer too long", "An answer too long", 4},
    };
    for (const auto& c : cases) {
        const auto run = split(c.text);
        EXPECT_FALSE(run.ncards);
        EXPECT_EQ(run.stopped_at_line, c.line) << c.quoted;
        ASSERT_EQ(run.shown.size(), 1u);
        // The message is spelled out here instead of using kTooLongPrefix, so a change to that
        // constant's wording fails this test.
        EXPECT_EQ(run.shown[0],
                  (compile::Message{"ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD " + c.quoted,
                                    MessageIcon::None, std::nullopt}));
    }
}

TEST_F(CardSplit, CardLimitIs250) {
    // Two lines make a card, so 500 lines are exactly 250 cards, the most that pass.
    const auto full = split(lines(500));
    EXPECT_EQ(full.ncards, 250);
    EXPECT_EQ(full.stopped_at_line, 0u);

    const auto run = split(lines(502));
    EXPECT_FALSE(run.ncards);
    EXPECT_EQ(run.stopped_at_line, 501u);  // the first card over the limit
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0], (compile::Message{"Max 250 cards, sorry. You have 251.", MessageIcon::Warning,
                                              std::string("Too many cards.")}));
}

TEST_F(CardSplit, ATooLongLineWinsOverTooManyCards) {
    const auto run = split(lines(600) + "\r\nthis line is too long\r\nA");
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0].text, std::string(compile::kTooLongPrefix) + "this line is too long");
}

TEST_F(CardSplit, AQuestionWithoutAnAnswerRaisesAnError) {
    // The empty text is one empty line; a final CR LF adds an empty line.
    for (const char* text : {"", "Q1\r\nA1\r\nQ2", "Q1\r\nA1\r\n"}) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        testing_support::RecordingMessageBox messages;
        // These loops call split_cards directly, because split() has no place for an exception,
        // and so must close the channels themselves.
        state_.channels.close_all();
        EXPECT_THROW(compile::split_cards(state_, text, folder_.path(), messages), platform::FileError);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(CardSplit, ACardTextHoldingTheEndMarkerLineIsRefusedNotCutShort) {
    const std::string marker(compile::kEndMarker);
    // The marker stands where a question would: alone, with an answer, and as the second card's
    // question with another card after it, which must not be dropped silently.
    for (const std::string& text : {marker, marker + "\r\nA", "Q1\r\nA1\r\n" + marker + "\r\nQ2\r\nA2"}) {
        testing_support::RecordingMessageBox messages;
        state_.channels.close_all();
        EXPECT_THROW(compile::split_cards(state_, text, folder_.path(), messages), compile::CardTextError);
        EXPECT_TRUE(messages.shown.empty());
    }
    // As an answer it is only five characters of text.
    EXPECT_EQ(split("Q\r\n" + marker).ncards, 1);
}

TEST_F(CardSplit, AMissingScratchFolderRaisesAnError) {
    testing_support::RecordingMessageBox messages;
    // The folder "missing" is never created, so the scratch files have nowhere to go.
    EXPECT_THROW(compile::split_cards(state_, "Q\r\nA", folder_ / "missing", messages), platform::FileError);
}

}  // namespace
