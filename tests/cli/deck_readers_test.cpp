// Reading decks back: the container and card set readers, every fault they
// find with its offset and field, and the round trip through dump's text.
#include <gtest/gtest.h>

#include "calcfile/program_file_reader.h"
#include "import/card_import.h"
#include "cli/deck_file.h"
#include "import/deck_text.h"
#include "core/card_set_reader.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "tests/support/test_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The offsets in the tests below rest on this deck. The body starts at 74 with marker, count and a
// two-byte split offset. The questions take 12 bytes each from 78, the section marker stands at
// 102, and the checksum is at 126.
Bytes default_deck() {
    return quizdeck::make_deck_file({{"Question #1", "Answer #1"}, {"Question #2", "Answer #2"}}, "QDECK");
}

// Sets the checksum right again after a change, so that the fault looked for
// is the first one the reader meets.
Bytes with_checksum(Bytes deck) {
    std::uint32_t sum = 0;
    // The sum runs from the entry header at 55 up to the two checksum bytes. The bound is written
    // as i + 2 so that a short deck cannot make the unsigned size wrap round.
    for (std::size_t i = 55; i + 2 < deck.size(); ++i) sum += deck[i];
    // Only the low 16 bits are kept, low byte first. The deck must have at least two bytes.
    deck[deck.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    deck[deck.size() - 1] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
    return deck;
}

// Comparable and printable, so that a failed test shows both faults as a field and an offset.
struct Fault {
    std::size_t offset;
    std::string field;
    bool operator==(const Fault&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Fault& f) { return os << f.field << " at " << f.offset; }

// The first fault of reading the whole deck, container then card set.
std::optional<Fault> first_fault(const Bytes& deck) {
    try {
        const auto file = calcfile::read_program_file(deck);
        // The 74 is where the body starts in the file, so faults in the card set are told by file
        // offset, like those of the container.
        core::read_card_set(file.body, 74);
        return std::nullopt;
    } catch (const core::ReadFault& fault) {
        return Fault{fault.offset(), fault.field()};
    }
}

TEST(DeckReaders, ReadTheDefaultDeckBack) {
    const Bytes deck = default_deck();
    const auto file = calcfile::read_program_file(deck);
    EXPECT_EQ(file.name, "QDECK");
    EXPECT_EQ(file.type, 6);
    EXPECT_EQ(file.body.size(), 52u);
    EXPECT_EQ(file.stored_checksum, 0x1190);
    const auto set = core::read_card_set(file.body);
    EXPECT_EQ(set.count, 2);
    // Counted from the start of the body: 4 bytes of head and two questions of 12 bytes.
    EXPECT_EQ(set.split_offset, 28u);
    EXPECT_EQ(set.questions, (std::vector<std::string>{"Question #1", "Question #2"}));
    EXPECT_EQ(set.answers, (std::vector<std::string>{"Answer #1", "Answer #2"}));
}

// Byte 59 is the variable type, 6 in the decks built here. It is covered by the checksum, which
// has to be set again after the change.
TEST(DeckReaders, AnUnprotectedProgramIsADeckToo) {
    Bytes deck = default_deck();
    deck[59] = 5;
    EXPECT_EQ(first_fault(with_checksum(deck)), std::nullopt);
}

// The cards go in as Windows-1252 and come back in the calculator's codes. A reader that searched
// for 0xAC would end the questions at the very first one.
TEST(DeckReaders, LettersWithMarkerCodesAreReadByCountNotBySearch) {
    // Û is 0xAC, the question-section marker; Í is 0x9A, ù is 0xAF.
    const Bytes deck = quizdeck::make_deck_file({{"\xDB", "\xCD"}, {"\xF9", "\xDB\xDB"}}, "MARKERS");
    const auto file = calcfile::read_program_file(deck);
    const auto set = core::read_card_set(file.body);
    EXPECT_EQ(set.questions, (std::vector<std::string>{"\xAC", "\xAF"}));
    EXPECT_EQ(set.answers, (std::vector<std::string>{"\x9A", "\xAC\xAC"}));
}

// The change gets its own copy of the default deck, and the fault is the first one that reading
// the changed deck must report.
struct CorruptionCase {
    const char* what;
    std::function<Bytes(Bytes)> corrupt;
    Fault fault;
};

class CorruptDeck : public ::testing::TestWithParam<CorruptionCase> {};

TEST_P(CorruptDeck, FirstFaultWithOffsetAndField) {
    EXPECT_EQ(first_fault(GetParam().corrupt(default_deck())), GetParam().fault) << GetParam().what;
}

// Works on a copy and hands it back, so calls can be nested. The position must lie inside the
// deck, as it is not checked.
Bytes set_byte(Bytes deck, std::size_t at, std::uint8_t value) {
    deck[at] = value;
    return deck;
}
Bytes truncated(Bytes deck, std::size_t size) {
    deck.resize(size);
    return deck;
}

// Cases that change a field behind the checksum set it again, or the checksum would be reported
// first. Any cut or added byte past the signature shows up at 53, because the length stored there
// no longer matches the file. A wrong signature byte is told by its own offset, a file cut inside
// the signature by 0.
INSTANTIATE_TEST_SUITE_P(
    Container, CorruptDeck,
    ::testing::Values(
        CorruptionCase{"bad checksum", [](Bytes d) { return set_byte(d, 127, 0x12); }, {126, "checksum"}},
        CorruptionCase{"a body byte changed", [](Bytes d) { return set_byte(d, 80, 'X'); }, {126, "checksum"}},
        CorruptionCase{"empty file", [](Bytes d) { return truncated(d, 0); }, {0, "signature"}},
        CorruptionCase{"cut in the signature", [](Bytes d) { return truncated(d, 5); }, {0, "signature"}},
        CorruptionCase{"cut in the comment", [](Bytes d) { return truncated(d, 40); }, {53, "data section length"}},
        CorruptionCase{"cut before the entry", [](Bytes d) { return truncated(d, 55); }, {53, "data section length"}},
        CorruptionCase{"cut in the body", [](Bytes d) { return truncated(d, 100); }, {53, "data section length"}},
        CorruptionCase{"checksum cut off", [](Bytes d) { return truncated(d, 127); }, {53, "data section length"}},
        CorruptionCase{"bytes appended", [](Bytes d) { d.push_back(0); return d; }, {53, "data section length"}},
        CorruptionCase{"not a calculator file", [](Bytes d) { return set_byte(d, 2, 'X'); }, {2, "signature"}},
        CorruptionCase{"signature tail", [](Bytes d) { return set_byte(d, 9, 0x0D); }, {9, "signature tail"}},
        CorruptionCase{"entry header length", [](Bytes d) { return with_checksum(set_byte(d, 55, 11)); },
                       {55, "entry header length"}},
        CorruptionCase{"variable data length", [](Bytes d) { return with_checksum(set_byte(d, 57, 0x35)); },
                       {57, "variable data length"}},
        CorruptionCase{"wrong type: a list", [](Bytes d) { return with_checksum(set_byte(d, 59, 1)); },
                       {59, "variable type"}},
        CorruptionCase{"wrong type: an AppVar", [](Bytes d) { return with_checksum(set_byte(d, 59, 0x15)); },
                       {59, "variable type"}},
        CorruptionCase{"repeated length differs", [](Bytes d) { return with_checksum(set_byte(d, 70, 0x37)); },
                       {70, "variable data length (repeated)"}},
        CorruptionCase{"program length", [](Bytes d) { return with_checksum(set_byte(d, 72, 0x30)); },
                       {72, "program length"}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// With count 3, a third question is looked for at 78 + 24, where the section marker stands. A
// split offset of 20 ends the questions at 94, inside question 2, which starts at 90. When the
// first answer loses its terminator it runs on into the second, the marker is then read as the
// next answer, and the reader looks for the marker at the body's end, 74 + 52.
INSTANTIATE_TEST_SUITE_P(
    CardSet, CorruptDeck,
    ::testing::Values(
        CorruptionCase{"bad set marker", [](Bytes d) { return with_checksum(set_byte(d, 74, 0x9B)); },
                       {74, "set marker"}},
        CorruptionCase{"count 0", [](Bytes d) { return with_checksum(set_byte(d, 75, 0)); }, {75, "card count"}},
        CorruptionCase{"count 251", [](Bytes d) { return with_checksum(set_byte(d, 75, 251)); },
                       {75, "card count"}},
        CorruptionCase{"count 3 for two cards", [](Bytes d) { return with_checksum(set_byte(d, 75, 3)); },
                       {78 + 24, "question 3"}},
        CorruptionCase{"count 1 for two cards", [](Bytes d) { return with_checksum(set_byte(d, 75, 1)); },
                       {76, "split offset"}},
        CorruptionCase{"split offset past the end", [](Bytes d) { return with_checksum(set_byte(d, 77, 1)); },
                       {76, "split offset"}},
        CorruptionCase{"split offset too early", [](Bytes d) { return with_checksum(set_byte(d, 76, 20)); },
                       {78 + 12, "question 2"}},
        CorruptionCase{"question-section marker", [](Bytes d) { return with_checksum(set_byte(d, 74 + 28, 0xAD)); },
                       {74 + 28, "question-section marker"}},
        CorruptionCase{"answer-section marker", [](Bytes d) { return with_checksum(set_byte(d, 74 + 50, 0xAE)); },
                       {74 + 50, "answer-section marker"}},
        CorruptionCase{"an answer's terminator lost", [](Bytes d) { return with_checksum(set_byte(d, 74 + 39, 'X')); },
                       {74 + 52, "answer-section marker"}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// Every character of the translation table survives build and dump.
TEST(RoundTrip, EveryTranslatedCharacterComesBack) {
    const std::u32string table = U"ÁÀÂÄáàâäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÖóòôöÚÙÛÜúùûüÇçÑñ[ß";
    std::string input;
    // Each step makes one card: up to 14 characters as the question, and the first three of them
    // with a ] as the answer. The 46 characters give four cards, the last question having only
    // four, since substr stops at the end.
    for (std::size_t i = 0; i < table.size(); i += 14) {
        input += text::encode_utf8(table.substr(i, 14)) + "\n" + text::encode_utf8(table.substr(i, 3)) + "]\n";
    }
    const auto imported = quizdeck::import_cards(input, quizdeck::InputFormat::Lines);
    ASSERT_TRUE(imported.problems.empty());
    const Bytes deck = quizdeck::make_deck_file(imported.cards, "ROUND");
    const auto set = core::read_card_set(calcfile::read_program_file(deck).body);
    // The text must match byte for byte, which also proves the order of the cards and the line
    // ends.
    EXPECT_EQ(quizdeck::format_lines(quizdeck::cards_as_text(set)), input);
}

// Codes 138 to 181 are the calculator's own codes for the 44 letters, so a character with such a
// byte comes back as a letter. Code 172 is ¬ in Windows-1252 but returns as Û, entry 34. The
// letters themselves, such as Á at 193, are translated on the way in and come back as they were.
TEST(RoundTrip, EveryOtherWindows1252CharacterComesBackButThoseTheCalculatorShowsAsLetters) {
    const std::u32string shown_letters = U"ÁÀÂÄáàâäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÖóòôöÚÙÛÜúùûüÇçÑñ";
    for (int code = 1; code < 256; ++code) {
        if (code == '\r' || code == '\n') continue;
        const std::string side(1, static_cast<char>(code));
        const Bytes deck = quizdeck::make_deck_file({{side, side}}, "ONE");
        const auto cards = quizdeck::cards_as_text(core::read_card_set(calcfile::read_program_file(deck).body));
        ASSERT_EQ(cards.size(), 1u);
        char32_t expected = text::cp1252_to_unicode(static_cast<std::uint8_t>(code));
        if (code >= 138 && code <= 181) expected = shown_letters[static_cast<std::size_t>(code - 138)];
        if (code == 188) expected = U'ß';
        EXPECT_EQ(cards[0].question, std::u32string(1, expected)) << "code " << code;
        EXPECT_EQ(cards[0].answer, std::u32string(1, expected)) << "code " << code;
    }
}

// Sides are quoted when they hold a tab or a quote, which is doubled, or when a line would begin
// with #. The # at the end of x# needs no quotes. An empty card is written as a bare tab and still
// counts when read again.
TEST(DumpText, TsvQuotesWhatWouldNotReadBack) {
    const std::vector<quizdeck::TextCard> cards = {
        {U"plain", U"text"}, {U"a\tb", U"say \"hi\""}, {U"#1", U"x#"}, {U"", U""}};
    const std::string tsv = quizdeck::format_tsv(cards);
    EXPECT_EQ(tsv, "plain\ttext\n\"a\tb\"\t\"say \"\"hi\"\"\"\n\"#1\"\tx#\n\t\n");
    const auto again = quizdeck::import_cards(tsv, quizdeck::InputFormat::Tsv);
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.cards.size(), 4u);
}

// In this format a line is a whole side, so a break inside one would shift all that follows. No
// text is returned, and bad receives the card's number counted from 1.
TEST(DumpText, LinesRefuseASideWithALineBreak) {
    std::size_t bad = 0;
    EXPECT_EQ(quizdeck::format_lines({{U"ok", U"ok"}, {U"a\nb", U"x"}}, &bad), std::nullopt);
    EXPECT_EQ(bad, 2u);
}

}  // namespace
