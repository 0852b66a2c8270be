// Reading a card set body back: markers, count and split offset checked
// against the strings found, the first fault named with its offset and field.
#include "core/card_set_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/card_set_body.h"
#include "tests/support/read_faults.h"
#include "tests/support/test_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::CorruptionCase;
using testing_support::Fault;
using testing_support::with_byte;

// The body's fields, as card_set_body.h lays them out.
constexpr std::size_t kMarkerAt = 0;
constexpr std::size_t kCountAt = 1;
// Two bytes, low byte first, so kSplitOffsetAt + 1 is the high byte and a 1 written there adds 256
// to the offset.
constexpr std::size_t kSplitOffsetAt = 2;
constexpr std::size_t kQuestionsAt = core::kBodyHeaderSize;

// build_body fills a buffer of fixed size and returns how many bytes it used. Only those are
// copied out, so that a reader given the result sees the body's true end and not the rest of the
// buffer.
Bytes body_of(std::string_view qtext, std::string_view atext, int ncards) {
    auto buffer = std::make_unique<core::BodyBuffer>();
    const std::size_t bodylen = core::build_body(qtext, atext, ncards, *buffer);
    return {buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(bodylen)};
}

// The default cards: "Question #N" is 11 letters and its end, "Answer #N" 9.
Bytes default_body() { return body_of("Question #1\r\nQuestion #2", "Answer #1\r\nAnswer #2", 2); }
constexpr std::size_t kQuestionLength = 12;
// 4 header bytes and two questions of 12 bytes give 28, the value the split offset (1C 00) must
// hold for these cards.
constexpr std::size_t kQuestionMarkerAt = kQuestionsAt + 2 * kQuestionLength;
constexpr std::size_t kAnswersAt = kQuestionMarkerAt + 2;
// The section marker takes two bytes, so the answers start at 30. Two answers of 10 bytes put this
// marker at 50, and its own two bytes end the body at 52.
constexpr std::size_t kAnswerMarkerAt = kAnswersAt + 2 * 10;

std::optional<Fault> first_fault(const Bytes& body, std::size_t body_offset = 0) {
    return testing_support::first_fault([&] { core::read_card_set(body, body_offset); });
}

TEST(CardSetReader, ReadsTheDefaultCardsBack) {
    const Bytes body = default_body();
    const auto set = core::read_card_set(body);
    EXPECT_EQ(set.count, 2);
    EXPECT_EQ(set.split_offset, kQuestionMarkerAt);
    EXPECT_EQ(set.questions, (std::vector<std::string_view>{"Question #1", "Question #2"}));
    EXPECT_EQ(set.answers, (std::vector<std::string_view>{"Answer #1", "Answer #2"}));
}

// The strings come back in calculator codes, not in the Windows-1252 codes they were built from: Û
// goes in as DB and is read as AC. They are views that own no text, so the body is held in a local
// that outlives the set.
TEST(CardSetReader, LettersWithMarkerCodesAreReadByCountNotBySearch) {
    // Û is 0xAC, the question-section marker; Í is 0x9A, ù is 0xAF.
    const Bytes body = body_of("\xDB\r\n\xF9", "\xCD\r\n\xDB\xDB", 2);
    const auto set = core::read_card_set(body);
    EXPECT_EQ(set.questions, (std::vector<std::string_view>{"\xAC", "\xAF"}));
    EXPECT_EQ(set.answers, (std::vector<std::string_view>{"\x9A", "\xAC\xAC"}));
}

// body_offset is added to the place reported, not to where reading starts: the count at 1 in a
// body at 74 is reported at 75.
TEST(CardSetReader, AFaultIsPlacedWhereTheBodySitsInItsFile) {
    const std::size_t in_file = 74;
    EXPECT_EQ(first_fault(with_byte(default_body(), kCountAt, 0), in_file), (Fault{in_file + kCountAt, "card count"}));
}

class CorruptCardSet : public ::testing::TestWithParam<CorruptionCase> {};

TEST_P(CorruptCardSet, FirstFaultWithOffsetAndField) {
    EXPECT_EQ(first_fault(GetParam().corrupt(default_body())), GetParam().fault) << GetParam().what;
}

// Each case changes one byte of a fresh default body, and the place reported can lie away from
// that byte. With count 1, the questions end at 16 while the split offset says 28, so the split
// offset is named. With split offset 20, question 2 starts at 16 but its terminator is at 27, past
// the limit. With the terminator at 39 lost, answer 1 runs on to 49, the marker at 50 is taken as
// answer 2, and the missing marker is reported at 52.
INSTANTIATE_TEST_SUITE_P(
    CardSet, CorruptCardSet,
    ::testing::Values(
        CorruptionCase{"bad set marker", [](Bytes b) { return with_byte(b, kMarkerAt, 0x9B); }, {kMarkerAt, "set marker"}},
        CorruptionCase{"count 0", [](Bytes b) { return with_byte(b, kCountAt, 0); }, {kCountAt, "card count"}},
        CorruptionCase{"count 251", [](Bytes b) { return with_byte(b, kCountAt, 251); }, {kCountAt, "card count"}},
        CorruptionCase{"count 3 for two cards", [](Bytes b) { return with_byte(b, kCountAt, 3); },
                       {kQuestionMarkerAt, "question 3"}},
        CorruptionCase{"count 1 for two cards", [](Bytes b) { return with_byte(b, kCountAt, 1); },
                       {kSplitOffsetAt, "split offset"}},
        CorruptionCase{"split offset past the end", [](Bytes b) { return with_byte(b, kSplitOffsetAt + 1, 1); },
                       {kSplitOffsetAt, "split offset"}},
        CorruptionCase{"split offset too early", [](Bytes b) { return with_byte(b, kSplitOffsetAt, 20); },
                       {kQuestionsAt + kQuestionLength, "question 2"}},
        CorruptionCase{"question-section marker", [](Bytes b) { return with_byte(b, kQuestionMarkerAt, 0xAD); },
                       {kQuestionMarkerAt, "question-section marker"}},
        CorruptionCase{"answer-section marker", [](Bytes b) { return with_byte(b, kAnswerMarkerAt, 0xAE); },
                       {kAnswerMarkerAt, "answer-section marker"}},
        CorruptionCase{"an answer's terminator lost", [](Bytes b) { return with_byte(b, kAnswersAt + 9, 'X'); },
                       {kAnswerMarkerAt + 2, "answer-section marker"}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
