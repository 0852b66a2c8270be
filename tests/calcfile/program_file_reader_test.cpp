// Reading a deck's container back: every field checked against the file's
// real size, the first fault named with its offset and field.
#include "calcfile/program_file_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "calcfile/program_file_layout.h"
#include "core/card_set_reader.h"
#include "tests/calcfile/saved_decks.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"
#include "tests/support/read_faults.h"
#include "tests/support/test_name.h"

namespace {

using namespace calcfile::layout;
using Bytes = std::vector<std::uint8_t>;
using testing_support::CorruptionCase;
using testing_support::Fault;
using testing_support::with_byte;

// The default deck (two cards, QDECK), written out by hand from the layout.
Bytes default_deck() { return testing_support::from_hex(testing_support::kDefaultDeckHex); }

// The program length field of the default deck says the same: 34 00, low byte first, is 52.
constexpr std::size_t kDefaultBodyLength = 52;
// The checksum follows the body directly: 74 + 52 = 126.
constexpr std::size_t kDefaultChecksumOffset = kBodyOffset + kDefaultBodyLength;
// The overhead is the 74 bytes before the body and the 2 of the checksum, so the file has 76 + 52
// = 128 bytes.
constexpr std::size_t kDefaultFileSize = kFileOverhead + kDefaultBodyLength;

// Sets the checksum right again after a change, so that the fault looked for
// is the first one the reader meets.
Bytes with_checksum(Bytes deck) {
    // Sums from the entry header up to, but not including, the two checksum bytes, and stores the
    // low 16 bits, low byte first. For the unchanged default deck that is 4496, or 0x1190, stored
    // as 90 11. The deck must be long enough to hold a checksum.
    std::uint32_t sum = 0;
    for (std::size_t i = kChecksumStart; i + kChecksumSize < deck.size(); ++i) sum += deck[i];
    deck[deck.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    deck[deck.size() - 1] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
    return deck;
}

// Cuts the end off and leaves the length fields as they were, so that they promise more bytes than
// the file has.
Bytes truncated(Bytes deck, std::size_t size) {
    deck.resize(size);
    return deck;
}

// std::nullopt means that the deck was read without a fault. What was read is dropped.
std::optional<Fault> first_fault(const Bytes& deck) {
    return testing_support::first_fault([&] { calcfile::read_program_file(deck); });
}

TEST(ProgramFileReader, ReadsTheDefaultDeckBack) {
    const Bytes deck = default_deck();
    const auto file = calcfile::read_program_file(deck);
    EXPECT_EQ(file.name, "QDECK");
    EXPECT_EQ(file.type, kProtectedProgramType);
    EXPECT_EQ(file.body.size(), kDefaultBodyLength);
    // The body is a view into the deck's own bytes, not a copy, so the deck must outlive what was
    // read from it.
    EXPECT_EQ(file.body.data(), deck.data() + kBodyOffset);
    // The file holds 90 11, so this also checks that the low byte is taken first.
    EXPECT_EQ(file.stored_checksum, 0x1190);
    EXPECT_TRUE(file.checksum_holds());
}

// The type byte lies in the summed range, so changing it without setting the checksum again would
// give a checksum fault.
TEST(ProgramFileReader, AnUnprotectedProgramIsADeckToo) {
    const Bytes deck = with_checksum(with_byte(default_deck(), kVariableTypeOffset, kProgramType));
    EXPECT_EQ(first_fault(deck), std::nullopt);
    EXPECT_EQ(calcfile::read_program_file(deck).type, kProgramType);
}

// Decks as TI's own link software saves them from a calculator: the tail
// 1A 0A 0A, a comment of its own, and from the archive the flags byte 80.
// Read like the decks this tool writes (which keep 1A 0A 00 and flags 0).
struct SavedDeck {
    const char* what;
    bool archived;
    // The flags byte expected in the deck. It is only compared, while archived chooses which deck
    // is built, so the two must agree.
    std::uint8_t flags;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SavedDeck. Without it a failing case would print the struct as raw bytes.
void PrintTo(const SavedDeck& deck, std::ostream* out) { *out << deck.what; }

class SavedDeckReadsBack : public ::testing::TestWithParam<SavedDeck> {};

TEST_P(SavedDeckReadsBack, WithItsNameAndCards) {
    const Bytes deck = testing_support::saved_deck(GetParam().archived);
    // Saved decks have the size of the default one, so the same offsets hold. ASSERT ends the test
    // here on a wrong size, before the lines below index into the deck.
    ASSERT_EQ(deck.size(), kDefaultFileSize);
    // These two checks make sure that the input really has the saved form. Otherwise the test
    // could pass on a deck just like those this tool writes.
    EXPECT_EQ(deck[kSignatureTailOffset + 2], kSavedSignatureTailEnd);
    EXPECT_EQ(deck[kFlagsOffset], GetParam().flags);

    const auto file = calcfile::read_program_file(deck);
    EXPECT_EQ(file.name, "QDECK");
    EXPECT_EQ(file.type, kProtectedProgramType);
    EXPECT_TRUE(file.checksum_holds());
    // The questions and answers are compared as string views, so deck stays alive until the end of
    // the test.
    const auto set = core::read_card_set(file.body, kBodyOffset);
    EXPECT_EQ(set.questions, (std::vector<std::string_view>{"Question #1", "Question #2"}));
    EXPECT_EQ(set.answers, (std::vector<std::string_view>{"Answer #1", "Answer #2"}));
}

// GoogleTest takes only letters, digits and underscores in a test name and wants each name once,
// so the texts go through test_name and must still differ after it.
INSTANTIATE_TEST_SUITE_P(
    LinkSoftware, SavedDeckReadsBack,
    ::testing::Values(SavedDeck{"from RAM", false, 0}, SavedDeck{"from the archive", true, kArchivedFlag}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// Each case changes one thing in a fresh default deck. Changes to the signature or its tail need
// no with_checksum, since those bytes come before the summed range. Changes to the entry's fields
// do need it, and the two checksum cases leave it out on purpose.
class CorruptContainer : public ::testing::TestWithParam<CorruptionCase> {};

// Both the offset and the field name must agree, so a fault found in the right field but reported
// at another byte fails the case.
TEST_P(CorruptContainer, FirstFaultWithOffsetAndField) {
    EXPECT_EQ(first_fault(GetParam().corrupt(default_deck())), GetParam().fault) << GetParam().what;
}

// The data section length is 47 00, or 71, so the file must have 55 + 71 + 2 = 128 bytes. Any
// other size, once the signature is whole, is a fault of that field and not of the place of the
// cut: a file cut in the comment is reported at offset 53, past its own end. A wrong signature
// byte is reported at that byte, but a signature cut short at its start. A wrong checksum is
// reported at its first byte, 126, even when only the second was changed.
INSTANTIATE_TEST_SUITE_P(
    Container, CorruptContainer,
    ::testing::Values(
        CorruptionCase{"bad checksum", [](Bytes d) { return with_byte(d, kDefaultChecksumOffset + 1, 0x12); },
                       {kDefaultChecksumOffset, "checksum"}},
        CorruptionCase{"a body byte changed", [](Bytes d) { return with_byte(d, kBodyOffset + 6, 'X'); },
                       {kDefaultChecksumOffset, "checksum"}},
        CorruptionCase{"empty file", [](Bytes d) { return truncated(d, 0); }, {kSignatureOffset, "signature"}},
        CorruptionCase{"cut in the signature", [](Bytes d) { return truncated(d, kSignatureOffset + 5); },
                       {kSignatureOffset, "signature"}},
        CorruptionCase{"cut in the comment", [](Bytes d) { return truncated(d, kCommentOffset + 29); },
                       {kDataSectionLengthOffset, "data section length"}},
        CorruptionCase{"cut before the entry", [](Bytes d) { return truncated(d, kEntryHeaderLengthOffset); },
                       {kDataSectionLengthOffset, "data section length"}},
        CorruptionCase{"cut in the body", [](Bytes d) { return truncated(d, kBodyOffset + 26); },
                       {kDataSectionLengthOffset, "data section length"}},
        CorruptionCase{"checksum cut off", [](Bytes d) { return truncated(d, kDefaultFileSize - 1); },
                       {kDataSectionLengthOffset, "data section length"}},
        CorruptionCase{"bytes appended", [](Bytes d) { d.push_back(0); return d; },
                       {kDataSectionLengthOffset, "data section length"}},
        CorruptionCase{"not a calculator file", [](Bytes d) { return with_byte(d, kSignatureOffset + 2, 'X'); },
                       {kSignatureOffset + 2, "signature"}},
        CorruptionCase{"signature tail", [](Bytes d) { return with_byte(d, kSignatureTailOffset + 1, 0x0D); },
                       {kSignatureTailOffset + 1, "signature tail"}},
        // Only the tail's last byte may be 0A as well as 00.
        CorruptionCase{"signature tail ends in 01",
                       [](Bytes d) { return with_byte(d, kSignatureTailOffset + 2, 0x01); },
                       {kSignatureTailOffset + 2, "signature tail"}},
        CorruptionCase{"signature tail starts with 0A",
                       [](Bytes d) { return with_byte(d, kSignatureTailOffset, kSavedSignatureTailEnd); },
                       {kSignatureTailOffset, "signature tail"}},
        CorruptionCase{"entry header length",
                       [](Bytes d) { return with_checksum(with_byte(d, kEntryHeaderLengthOffset, 11)); },
                       {kEntryHeaderLengthOffset, "entry header length"}},
        CorruptionCase{"variable data length",
                       [](Bytes d) { return with_checksum(with_byte(d, kVariableDataLengthOffset, 0x35)); },
                       {kVariableDataLengthOffset, "variable data length"}},
        CorruptionCase{"wrong type: a list", [](Bytes d) { return with_checksum(with_byte(d, kVariableTypeOffset, 1)); },
                       {kVariableTypeOffset, "variable type"}},
        CorruptionCase{"wrong type: an AppVar",
                       [](Bytes d) { return with_checksum(with_byte(d, kVariableTypeOffset, 0x15)); },
                       {kVariableTypeOffset, "variable type"}},
        CorruptionCase{"repeated length differs",
                       [](Bytes d) { return with_checksum(with_byte(d, kVariableDataLength2Offset, 0x37)); },
                       {kVariableDataLength2Offset, "variable data length (repeated)"}},
        CorruptionCase{"program length", [](Bytes d) { return with_checksum(with_byte(d, kProgramLengthOffset, 0x30)); },
                       {kProgramLengthOffset, "program length"}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
