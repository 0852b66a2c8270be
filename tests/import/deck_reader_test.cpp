// Decks read back for dump and the windows: the name and cards of a good
// deck, and the first fault of a damaged one with its offset and field.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "import/deck_reader.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"

namespace quizdeck {
// Googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// DeckFault. Failed comparisons then print the fault readably.
void PrintTo(const DeckFault& fault, std::ostream* out) {
    *out << fault.offset << " " << fault.field << ": " << fault.description;
}
}  // namespace quizdeck

namespace {

using quizdeck::DeckCheck;
using quizdeck::DeckFault;
using quizdeck::ReadDeck;

// The good deck every other one here is made from. It lives as long as the program, so the views
// that read_deck returns into it stay valid.
const std::vector<std::uint8_t> kDeck = testing_support::from_hex(testing_support::kDefaultDeckHex);

TEST(DeckReader, AGoodDeckGivesItsNameAndCardsAsViewsOfItsBytes) {
    const auto read = quizdeck::read_deck(kDeck);
    ASSERT_TRUE(std::holds_alternative<ReadDeck>(read));
    const ReadDeck& deck = std::get<ReadDeck>(read);
    EXPECT_EQ(deck.file.name, "QDECK");
    EXPECT_EQ(deck.set.count, 2);
    EXPECT_EQ(deck.set.questions, (std::vector<std::string_view>{"Question #1", "Question #2"}));
    EXPECT_EQ(deck.set.answers, (std::vector<std::string_view>{"Answer #1", "Answer #2"}));
}

// A deck with one thing wrong and the whole fault expected for it, down to the wording of its
// description.
struct DamagedDeck {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Everything includes the checksum. NotChecksum leaves that one out but still refuses a deck
    // whose lengths do not add up.
    DeckCheck check;
    DeckFault fault;
};

// Works on a copy, so kDeck stays good for the other tests. The offset must lie inside the deck,
// as the index is not checked.
std::vector<std::uint8_t> changed(std::size_t offset, std::uint8_t value) {
    auto bytes = kDeck;
    bytes[offset] = value;
    return bytes;
}

// Keeps the first bytes of the deck; size must not exceed the deck's own.
std::vector<std::uint8_t> cut(std::size_t size) { return {kDeck.begin(), kDeck.begin() + static_cast<long>(size)}; }

class DamagedDeckTest : public testing::TestWithParam<DamagedDeck> {};

TEST_P(DamagedDeckTest, IsRefusedAtItsFirstFault) {
    const auto read = quizdeck::read_deck(GetParam().bytes, GetParam().check);
    // Stops the test if the deck was accepted, since std::get would throw on the other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<DeckFault>(read));
    EXPECT_EQ(std::get<DeckFault>(read), GetParam().fault);
}

// The checksum is stored low byte first at 126 and 127, so changing 0x90 to 0x91 turns 0x1190 into
// 0x1191. The cut deck still claims 71 bytes of data: 55 before them, 71 and 2 for the checksum
// make 128, not 100. That fault is placed at 53, where the length is stored, and not where the
// bytes run out.
INSTANTIATE_TEST_SUITE_P(
    Decks, DamagedDeckTest,
    testing::Values(
        // The last two bytes sum the bytes from offset 55 on.
        DamagedDeck{"checksum_that_does_not_hold", changed(126, 0x91), DeckCheck::Everything,
                    {126, "checksum", "is 0x1191, but the bytes sum to 0x1190"}},
        DamagedDeck{"another_signature", changed(0, 'X'), DeckCheck::Everything,
                    {0, "signature", "is not \"**TI83F*\": not a TI-83 Plus variable file"}},
        DamagedDeck{"cut_short_in_its_body", cut(100), DeckCheck::NotChecksum,
                    {53, "data section length", "is 71, which makes a 128-byte file, but the file has 100 bytes"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DeckReader, TheChecksumIsLeftToTheCallerWhenAsked) {
    const auto read = quizdeck::read_deck(changed(126, 0x91), DeckCheck::NotChecksum);
    ASSERT_TRUE(std::holds_alternative<ReadDeck>(read));
    EXPECT_FALSE(std::get<ReadDeck>(read).file.checksum_holds());
}

// One check looks at the content and the other only at the name. The signature must be complete,
// so "**TI83F" without its last asterisk is not enough, and the extension must come last, which
// rules out "verbs.8xp.txt".
TEST(DeckReader, ADeckIsKnownByItsSignatureAndByItsExtensionInAnyCase) {
    EXPECT_TRUE(quizdeck::starts_as_deck(std::string(reinterpret_cast<const char*>(kDeck.data()), kDeck.size())));
    EXPECT_FALSE(quizdeck::starts_as_deck("**TI83F"));
    EXPECT_TRUE(quizdeck::names_deck("VERBS.8XP"));
    EXPECT_TRUE(quizdeck::names_deck("dir/verbs.8xp"));
    EXPECT_FALSE(quizdeck::names_deck("verbs.8xp.txt"));
}

}  // namespace
