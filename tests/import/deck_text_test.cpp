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

// A deck of these Windows-1252 sides, and the card set it holds as dump reads
// it (which views the deck's bytes).
struct ReadDeck {
    explicit ReadDeck(const std::vector<quizdeck::Card>& cards)
        : deck(quizdeck::make_deck_file(cards, "SET")), set(core::read_card_set(calcfile::read_program_file(deck).body)) {}
    const Bytes deck;
    const core::CardSet set;
};

// Every character of the translation table survives build and dump.
TEST(RoundTrip, EveryTranslatedCharacterComesBack) {
    const std::u32string table = U"ÁÀÂÄáàâäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÖóòôöÚÙÛÜúùûüÇçÑñ[ß";
    std::string input;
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
        if (code == '\r' || code == '\n') continue;
        const std::string side(1, static_cast<char>(code));
        const Bytes deck = quizdeck::make_deck_file({{side, side}}, "ONE");
        const auto set = core::read_card_set(calcfile::read_program_file(deck).body);
        ASSERT_EQ(set.questions.size(), 1u);
        char32_t expected = text::cp1252_to_unicode(static_cast<std::uint8_t>(code));
        if (code >= 138 && code <= 181) expected = shown_letters[static_cast<std::size_t>(code - 138)];
        if (code == 188) expected = U'ß';
        EXPECT_EQ(quizdeck::side_from_calc_codes(set.questions[0]), std::u32string(1, expected)) << "code " << code;
        const auto lines = quizdeck::format_lines(set);
        ASSERT_TRUE(lines) << "code " << code;
        const std::string utf8 = text::encode_utf8(std::u32string(1, expected));
        EXPECT_EQ(*lines, utf8 + "\n" + utf8 + "\n") << "code " << code;
    }
}

// An empty side keeps its own string wherever it stands, first card included.
TEST(RoundTrip, EmptySidesKeepTheirPlaces) {
    const ReadDeck read({{"", "a"}, {"b", ""}, {"", ""}, {"c", "d"}});
    const auto& set = read.set;
    EXPECT_EQ(set.questions, (std::vector<std::string_view>{"", "b", "", "c"}));
    EXPECT_EQ(set.answers, (std::vector<std::string_view>{"a", "", "", "d"}));
}

TEST(DumpText, TsvQuotesWhatWouldNotReadBack) {
    const ReadDeck read({{"plain", "text"}, {"a\tb", "say \"hi\""}, {"#1", "x#"}, {"", ""}});
    const auto& set = read.set;
    const std::string tsv = quizdeck::format_tsv(set);
    EXPECT_EQ(tsv, "plain\ttext\n\"a\tb\"\t\"say \"\"hi\"\"\"\n\"#1\"\tx#\n\t\n");
    const auto again = quizdeck::import_cards(tsv, quizdeck::InputFormat::Tsv);
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.cards.size(), 4u);
}

TEST(DumpText, LinesRefuseASideWithALineBreak) {
    std::size_t bad = 0;
    EXPECT_EQ(quizdeck::format_lines(ReadDeck({{"ok", "ok"}, {"a\nb", "x"}}).set, &bad), std::nullopt);
    EXPECT_EQ(bad, 2u);
}

// Sides are looked at eight codes at a time: a line break or an accented
// letter is found at every place in them, first, last or in between, in
// sides shorter than eight codes, of eight, and of one or two words and more.
TEST(DumpText, LinesFindEveryLineBreakAndAccentInASide) {
    for (const std::size_t length : {5, 8, 12, 16, 17}) {
        const std::string plain = std::string("abcdefghijklmnopq").substr(0, length);
        for (std::size_t at = 0; at < plain.size(); ++at) {
            for (const char line_break : {'\n', '\r'}) {
                std::string side = plain;
                side[at] = line_break;
                std::size_t bad = 0;
                EXPECT_EQ(quizdeck::format_lines(ReadDeck({{"ok", "ok"}, {"ok", side}}).set, &bad), std::nullopt)
                    << "code " << int(line_break) << " at " << at << " of " << length;
                EXPECT_EQ(bad, 2u);
            }
            std::string side = plain;
            side[at] = '\xE9';  // é in Windows-1252
            std::string shown = plain;
            shown.replace(at, 1, "\xC3\xA9");  // and in UTF-8
            EXPECT_EQ(quizdeck::format_lines(ReadDeck({{side, plain}}).set), shown + "\n" + plain + "\n")
                << "at " << at << " of " << length;
        }
    }
}

}  // namespace
