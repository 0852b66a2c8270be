// A deck's cards as text again, for dump: every character back as the
// calculator shows it, and each text format read back by build.
#include "import/deck_text.h"

#include <gtest/gtest.h>

#include "calcfile/program_file_reader.h"
#include "cli/deck_file.h"
#include "core/card_set_reader.h"
#include "import/card_import.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The card set a deck of these Windows-1252 sides holds, as dump reads it.
core::CardSet set_of(const std::vector<quizdeck::Card>& cards) {
    const Bytes deck = quizdeck::make_deck_file(cards, "SET");
    return core::read_card_set(calcfile::read_program_file(deck).body);
}

// Every character of the translation table survives build and dump.
TEST(RoundTrip, EveryTranslatedCharacterComesBack) {
    const std::u32string table = U"ÁÀÂÄáàâäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÖóòôöÚÙÛÜúùûüÇçÑñ[ß";
    std::string input;
    // The table's 46 characters are taken 14 at a time, so i is 0, 14, 28 and 42, which makes four
    // cards. substr cuts the last slice at the table's end: question Ññ[ß, answer Ññ[].
    for (std::size_t i = 0; i < table.size(); i += 14) {
        input += text::encode_utf8(table.substr(i, 14)) + "\n" + text::encode_utf8(table.substr(i, 3)) + "]\n";
    }
    const auto imported = quizdeck::import_cards(input, quizdeck::InputFormat::Lines);
    ASSERT_TRUE(imported.problems.empty());
    const Bytes deck = quizdeck::make_deck_file(imported.cards, "ROUND");
    const auto set = core::read_card_set(calcfile::read_program_file(deck).body);
    EXPECT_EQ(quizdeck::format_lines(set), input);
}

TEST(RoundTrip, EveryOtherWindows1252CharacterComesBackButThoseTheCalculatorShowsAsLetters) {
    const std::u32string shown_letters = U"ÁÀÂÄáàâäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÖóòôöÚÙÛÜúùûüÇçÑñ";
    for (int code = 1; code < 256; ++code) {
        // A side with a line feed makes format_lines return nullopt, as the last test in this
        // group shows, so the check on `lines` below would fail for it.
        if (code == '\r' || code == '\n') continue;
        const std::string side(1, static_cast<char>(code));
        const Bytes deck = quizdeck::make_deck_file({{side, side}}, "ONE");
        const auto set = core::read_card_set(calcfile::read_program_file(deck).body);
        ASSERT_EQ(set.questions.size(), 1u);
        char32_t expected = text::cp1252_to_unicode(static_cast<std::uint8_t>(code));
        // 138 to 181 are 44 codes, one for each letter in the string: 138 gives index 0, Á, where
        // Windows-1252 has Š, and 181 gives index 43, ñ, where it has µ. In the same way 188 is ß,
        // not ¼.
        if (code >= 138 && code <= 181) expected = shown_letters[static_cast<std::size_t>(code - 138)];
        if (code == 188) expected = U'ß';
        EXPECT_EQ(quizdeck::side_from_calc_codes(set.questions[0]), std::u32string(1, expected)) << "code " << code;
        const auto lines = quizdeck::format_lines(set);
        ASSERT_TRUE(lines) << "code " << code;
        const std::string utf8 = text::encode_utf8(std::u32string(1, expected));
        EXPECT_EQ(*lines, utf8 + "\n" + utf8 + "\n") << "code " << code;
    }
}

TEST(DumpText, TsvQuotesWhatWouldNotReadBack) {
    // Card 2 needs quotes for its tab and doubled quotes inside them. Card 3 needs them for a
    // question that starts with #, while the # at the end of x# needs none. The empty card becomes
    // a line with a lone tab and must still count as a card when read back.
    const auto set = set_of({{"plain", "text"}, {"a\tb", "say \"hi\""}, {"#1", "x#"}, {"", ""}});
    const std::string tsv = quizdeck::format_tsv(set);
    EXPECT_EQ(tsv, "plain\ttext\n\"a\tb\"\t\"say \"\"hi\"\"\"\n\"#1\"\tx#\n\t\n");
    const auto again = quizdeck::import_cards(tsv, quizdeck::InputFormat::Tsv);
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.cards.size(), 4u);
}

TEST(DumpText, LinesRefuseASideWithALineBreak) {
    std::size_t bad = 0;
    EXPECT_EQ(quizdeck::format_lines(set_of({{"ok", "ok"}, {"a\nb", "x"}}), &bad), std::nullopt);
    // Cards are counted from 1, so the second card, whose question holds the line break, is
    // reported as 2.
    EXPECT_EQ(bad, 2u);
}

}  // namespace
