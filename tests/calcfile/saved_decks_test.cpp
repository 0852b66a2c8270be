// Decks as TI's own link software saves them from a calculator: read as
// liberally as they come (the signature tail 1A 0A 0A, the archive flag),
// every other byte checked as in the decks this tool writes, which keep
// the tail 1A 0A 00 and the flags 0.
#include <gtest/gtest.h>

#include <optional>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "core/card_set_reader.h"
#include "core/read_fault.h"
#include "tests/calcfile/saved_decks.h"
#include "tests/support/test_name.h"

namespace {

using namespace calcfile::layout;
using Bytes = std::vector<std::uint8_t>;

struct SavedDeck {
    const char* what;
    bool archived;
    std::uint8_t flags;
};

void PrintTo(const SavedDeck& deck, std::ostream* out) { *out << deck.what; }

class SavedDeckReadsBack : public ::testing::TestWithParam<SavedDeck> {};

TEST_P(SavedDeckReadsBack, WithItsNameAndCards) {
    const Bytes deck = testing_support::saved_deck(GetParam().archived);
    ASSERT_EQ(deck.size(), 128u);
    EXPECT_EQ(deck[kSignatureTailOffset + 2], kSavedSignatureTailEnd);
    EXPECT_EQ(deck[kFlagsOffset], GetParam().flags);

    const auto file = calcfile::read_program_file(deck);
    EXPECT_EQ(file.name, "QDECK");
    EXPECT_EQ(file.type, kProtectedProgramType);
    EXPECT_TRUE(file.checksum_holds());
    const auto set = core::read_card_set(file.body, kBodyOffset);
    EXPECT_EQ(set.questions, (std::vector<std::string>{"Question #1", "Question #2"}));
    EXPECT_EQ(set.answers, (std::vector<std::string>{"Answer #1", "Answer #2"}));
}

INSTANTIATE_TEST_SUITE_P(
    LinkSoftware, SavedDeckReadsBack,
    ::testing::Values(SavedDeck{"from RAM", false, 0}, SavedDeck{"from the archive", true, kArchivedFlag}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// Only the last byte of the tail may be 0A; anything else is still refused
// at its own byte.
struct TailCase {
    const char* what;
    std::uint8_t tail[3];
    std::size_t fault_offset;
};

void PrintTo(const TailCase& tail, std::ostream* out) { *out << tail.what; }

class OtherSignatureTails : public ::testing::TestWithParam<TailCase> {};

TEST_P(OtherSignatureTails, AreRefusedAtTheirByte) {
    Bytes deck = testing_support::saved_deck(false);
    std::copy(std::begin(GetParam().tail), std::end(GetParam().tail), deck.begin() + kSignatureTailOffset);
    std::optional<core::ReadFault> fault;
    try {
        calcfile::read_program_file(deck);
    } catch (const core::ReadFault& raised) {
        fault = raised;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->offset(), GetParam().fault_offset);
    EXPECT_EQ(fault->field(), "signature tail");
}

INSTANTIATE_TEST_SUITE_P(
    Container, OtherSignatureTails,
    ::testing::Values(TailCase{"last byte 01", {0x1A, 0x0A, 0x01}, kSignatureTailOffset + 2},
                      TailCase{"last byte 1A", {0x1A, 0x0A, 0x1A}, kSignatureTailOffset + 2},
                      TailCase{"middle byte 0D", {0x1A, 0x0D, 0x0A}, kSignatureTailOffset + 1},
                      TailCase{"first byte 0A", {0x0A, 0x0A, 0x0A}, kSignatureTailOffset}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
