// Cloze deletions as Anki's cloze reader takes them: the cards a field
// makes, each card's question and answer, and the field as a card list
// reads it (each deletion as its text).
#include "import/cloze.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "import/card_import.h"
#include "tests/support/test_name.h"

namespace {

using quizdeck::anki::cloze_answer;
using quizdeck::anki::cloze_cards;
using quizdeck::anki::cloze_question;
using quizdeck::anki::cloze_text;

// A field seen from one of its cards. The description is free text with spaces and apostrophes,
// which googletest does not take in a test name, so the generator passes it through test_name.
struct CardCase {
    const char* what;
    std::string field;
    // Need not be a number the field uses: asking for card 3 of a field with only c1 shows every
    // deletion as text and gives an empty answer.
    std::uint16_t card;
    // The question shows the card's own deletions as [...], or as the hint in brackets, and other
    // cards' deletions as their text. The answer joins the card's own texts with a comma and a
    // space, as in "shared, first".
    std::string question, answer;
};

class ClozeCard : public ::testing::TestWithParam<CardCase> {};

// The two functions are asked separately about the same field and card, so a row also checks that
// they agree on which deletions belong to the card. With nesting, card 1 of "foo {{c1::bar
// {{c2::baz}}::qux}}" hides the whole outer deletion behind its hint, while its answer still
// contains the inner text: "bar baz".
TEST_P(ClozeCard, ShowsItsOwnDeletionsHidden) {
    const auto& c = GetParam();
    EXPECT_EQ(cloze_question(c.field, c.card), c.question);
    EXPECT_EQ(cloze_answer(c.field, c.card), c.answer);
}

// Anki's own cases (rslib/src/cloze.rs), with the HTML of its spans left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClozeCard,
    ::testing::Values(
        CardCase{"one deletion", "{{c1::Paris}} est", 1, "[...] est", "Paris"},
        CardCase{"a hint in the brackets", "{{c1::Paris::capitale}} est", 1, "[capitale] est", "Paris"},
        CardCase{"another card's deletion is text", "{{c1::Paris}} et {{c2::Rome}}", 2, "Paris et [...]", "Rome"},
        CardCase{"shared by cards 1 and 2, first card", "{{c1,2::shared}} word and {{c1::first}} vs {{c2::second}}",
                 1, "[...] word and [...] vs second", "shared, first"},
        CardCase{"shared by cards 1 and 2, second card", "{{c1,2::shared}} word and {{c1::first}} vs {{c2::second}}",
                 2, "[...] word and first vs [...]", "shared, second"},
        CardCase{"a shared deletion keeps its hint", "{{c1,2::answer::hint}}", 2, "[hint]", "answer"},
        CardCase{"the outer deletion hides the inner one", "foo {{c1::bar {{c2::baz}}::qux}}", 1, "foo [qux]",
                 "bar baz"},
        CardCase{"the inner deletion inside the shown outer one", "foo {{c1::bar {{c2::baz}}::qux}}", 2,
                 "foo bar [...]", "baz"},
        CardCase{"a card the field does not make", "{{c1::Paris}} est", 3, "Paris est", ""},
        CardCase{"HTML is kept for the side rules", "{{c1::<b>Paris</b>}}", 1, "[...]", "<b>Paris</b>"},
        CardCase{"a deletion without its end runs to the end", "la {{c1::Seine", 1, "la [...]", "Seine"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// The result is sorted by number, not by place in the field, so c2 before c1 still gives 1, 2.
// Nested deletions count too, and a number met twice is listed once.
TEST(ClozeCards, AreTheNumbersOfEveryDeletionOnceInOrder) {
    EXPECT_EQ(cloze_cards("test"), std::vector<std::uint16_t>{});
    EXPECT_EQ(cloze_cards("{{c2::te}}{{c1::s}}t{{"), (std::vector<std::uint16_t>{1, 2}));
    // Zero is no card number: alone it makes no card, and in the list 0,1,2 it is skipped while
    // the others stay.
    EXPECT_EQ(cloze_cards("{{c0::te}}s{{c2::t}}s"), std::vector<std::uint16_t>{2});
    EXPECT_EQ(cloze_cards("{{c2::te{{c1::s}}}}t"), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(cloze_cards("{{c1,1,2::test}}"), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(cloze_cards("{{c0,1,2::test}}"), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(cloze_cards("{{c1,,3::test}}"), (std::vector<std::uint16_t>{1, 3}));
    // A card number is 16 bits wide, so 65535 is the highest. 99999 is dropped rather than wrapped
    // round to another card, and the 3 beside it still counts.
    EXPECT_EQ(cloze_cards("{{c3,99999::test}}"), std::vector<std::uint16_t>{3});  // past the most a card number holds
    // Several fields of one note are merged into a single list: c1 stands in both and appears
    // once.
    EXPECT_EQ(cloze_cards(std::vector<std::string_view>{"{{c1::a}}", "{{c3::b}} {{c1::c}}"}),
              (std::vector<std::uint16_t>{1, 3}));
}

struct TextCase {
    const char* what;
    std::string field, text;
};

class ClozeText : public ::testing::TestWithParam<TextCase> {};

// No card is chosen here, so every deletion is shown, its hint is dropped and the text around it
// stays untouched.
TEST_P(ClozeText, ShowsEachDeletionAsItsText) { EXPECT_EQ(cloze_text(GetParam().field), GetParam().text); }

// An opening needs a lowercase c and at least one digit; otherwise its braces stay, closing pair
// included. In "a}} {{c1::b}}}}" the first pair closes nothing and is kept, the second ends the
// deletion, and the third is text again. An opening past the tenth level is dropped without its
// closing pair, which is why "x}}" is left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClozeText,
    ::testing::Values(
        TextCase{"plain text keeps its spacing", "{{c1::Paris::capital}}  &amp;", "Paris  &amp;"},
        TextCase{"braces that open no deletion", "no cloze {{here}}", "no cloze {{here}}"},
        TextCase{"shared by two cards", "{{c1,2::Paris}} est", "Paris est"},
        TextCase{"nested", "{{c1::a}} {{c2::b {{c3::c}}}}", "a b c"},
        TextCase{"a hint after a nested deletion", "foo {{c1::bar {{c2::baz}}::qux}}", "foo bar baz"},
        TextCase{"no card number", "{{c::x}} {{c,::y}}", "{{c::x}} {{c,::y}}"},
        TextCase{"a capital C opens nothing", "{{C1::x}}", "{{C1::x}}"},
        TextCase{"a closing pair outside any deletion is text", "a}} {{c1::b}}}}", "a}} b}}"},
        TextCase{"a deletion without its end", "{{c1::Paris::capital", "Paris"},
        TextCase{"ten deep, and the openings past that dropped",
                 "{{c1::{{c1::{{c1::{{c1::{{c1::{{c1::{{c1::{{c1::{{c1::{{c1::{{c1::x}}}}}}}}}}}}}}}}}}}}}}", "x}}"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// A text export without HTML reads its clozes through the same reader.
TEST(ClozeInText, AnkiPlainTextExportAsksEachCardOfASharedDeletion) {
    // The two header lines set the tab separator and turn HTML off; the third line is the only
    // note.
    const auto imported = quizdeck::import_cards("#separator:tab\n#html:false\n{{c1,2::Paris}} est\tcapitale\n",
                                                 quizdeck::ImportOptions{});
    ASSERT_TRUE(imported.problems.empty());
    // One deletion numbered 1 and 2 makes two cards that look the same, and both are kept. The
    // second column, "capitale", appears in neither.
    EXPECT_EQ(imported.cards, (std::vector<quizdeck::Card>{{"[...] est", "Paris"}, {"[...] est", "Paris"}}));
}

}  // namespace
