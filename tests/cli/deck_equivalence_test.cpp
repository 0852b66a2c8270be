// The tool and the window build decks through the same core: for the same
// card text and name, `quizdeck build` must write the window's bytes.
#include <gtest/gtest.h>

#include "import/card_import.h"
#include "cli/deck_file.h"
#include "compile/write_command.h"
#include "text/windows1252.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"

namespace {

// Each call starts from a fresh working state and fresh folders, so no case sees what another
// wrote. The outcome and the empty message list are checked as well, since a message shown would
// mean that the window did not simply write the deck.
std::vector<std::uint8_t> window_write(std::string editor_text, std::string_view name) {
    testing_support::TempFolder scratch, out;
    testing_support::RecordingMessageBox messages;
    compile::WorkingState state;
    compile::WriteOptions options;
    options.scratch_folder = scratch.path();
    options.durability = platform::Durability::NoFlush;
    const auto outcome = compile::write_command(state, editor_text, name, out / "deck.8xp", messages, options);
    EXPECT_EQ(outcome, compile::WriteOutcome::Written);
    EXPECT_TRUE(messages.shown.empty());
    return testing_support::read_bytes(out / "deck.8xp");
}

std::vector<std::uint8_t> tool_build(std::string_view editor_text, std::string_view name) {
    // The window writes typographic signs as typed; so does the tool with --keep-signs.
    quizdeck::ImportOptions options;
    // The format is set so that the import reads question and answer lines, as the editor holds
    // them.
    options.format = quizdeck::InputFormat::Lines;
    options.keep_signs = true;
    // The import takes UTF-8 while the editor text is Windows-1252, so the text is converted
    // first. The name is passed on as it is to both sides.
    const auto imported = quizdeck::import_cards(text::windows1252_to_utf8(editor_text), options);
    // Reports a refused card here, where the cause is clear, and not only as a difference in
    // bytes.
    EXPECT_TRUE(imported.problems.empty());
    return quizdeck::make_deck_file(imported.cards, name);
}

struct SameBytesCase {
    const char* what;
    std::string editor_text;  // Windows-1252, CR LF
    std::string name;
};

class SameBytesAsTheWindow : public ::testing::TestWithParam<SameBytesCase> {};

TEST_P(SameBytesAsTheWindow, ForTheSameCardsAndName) {
    const auto& c = GetParam();
    EXPECT_EQ(tool_build(c.editor_text, c.name), window_write(c.editor_text, c.name)) << c.what;
}

// The literal "\x85" "b" is split on purpose: a hex escape takes every hex digit that follows, so
// in one piece it would read as \x85b.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameBytesAsTheWindow,
    ::testing::Values(
        SameBytesCase{"the default cards", testing_support::kDefaultCardText, "QDECK"},
        SameBytesCase{"the largest deck", testing_support::largest_card_text(), "BIGDECK"},
        SameBytesCase{"every translated letter, [ and ß",
                      "\xC1\xC0\xC2\xC4\xE1\xE0\xE2\xE4\xC9\xC8\xCA\xCB\xE9\xE8\r\n\xEA\xEB\xCD\xCC\xCE\xCF\xED\xEC"
                      "\xEE\xEF\xD3\xD2\xD4\xD6\r\n\xF3\xF2\xF4\xF6\xDA\xD9\xDB\xDC\xFA\xF9\xFB\xFC\xC7\xE7\r\n"
                      "\xD1\xF1[\xDF]\r\n",
                      "ACCENTS"},
        SameBytesCase{"letters that share a marker's code", "\xDB\r\n\xCD\r\n\xF9\r\n\xDB\r\n", "MARKERS"},
        SameBytesCase{"empty sides and an empty last answer", "\r\nA1\r\nQ2\r\n\r\n", "EMPTY"},
        // (A tab in a line is refused by the tool, which suggests --format tsv.)
        SameBytesCase{"Windows-1252 signs", "\x80 \x93q\x94\r\na\x85" "b\r\n", "SIGNS"},
        SameBytesCase{"a lower-case name, written as given", "Q\r\nA", "lower"},
        SameBytesCase{"an empty name gives eight zero bytes", "Q\r\nA", ""},
        SameBytesCase{"an eight-character name", "Q\r\nA", "ABCDEFGH"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// The 128 bytes are 74 before the body, a body of 52 and 2 of checksum.
TEST(DeckFile, DefaultCardsGiveThe128ByteDeck) {
    const auto deck = tool_build(testing_support::kDefaultCardText, "QDECK");
    ASSERT_EQ(deck.size(), 128u);
    // Data section length, entry header, type, name, version, flags, lengths.
    EXPECT_EQ(testing_support::to_hex({deck.begin() + 53, deck.begin() + 74}),
              testing_support::to_hex(testing_support::from_hex(
                  "47 00 0D 00 36 00 06 51 44 45 43 4B 00 00 00 00 00 36 00 34 00")));
    // The checksum, also low byte first: 0x1190.
    EXPECT_EQ(deck[126], 0x90);
    EXPECT_EQ(deck[127], 0x11);
}

// With the same 76 bytes around it, the largest body is 7508 bytes.
TEST(DeckFile, LargestDeckIs7584Bytes) {
    EXPECT_EQ(tool_build(testing_support::largest_card_text(), "BIGDECK").size(), 7584u);
}

}  // namespace
