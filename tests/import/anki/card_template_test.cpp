// Card templates read as Anki reads them (rslib/src/template.rs): the fields
// a side shows for a note, in order, through filters, comments, sections and
// the older <% %> syntax; and deck names matched as Anki matches them.
#include "import/anki/card_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/anki/deck_names.h"
#include "tests/support/test_name.h"

namespace {

using namespace quizdeck::anki;

// The results are positions in this list: 0 is Rank, 1 French, 2 English, 3 Hint. Reordering it
// changes the meaning of the numbers and of the filled flags in the cases below.
const std::vector<std::string> kFields = {"Rank", "French", "English", "Hint"};

// One template and the state of a note's fields, with what the side should show. The numbers in
// type_boxes are field positions too, not places within the fields list.
struct Shown {
    const char* what;
    std::string text;
    std::vector<bool> filled;             // Rank, French, English, Hint
    std::vector<std::size_t> fields;      // what the side shows, in order
    std::vector<std::size_t> type_boxes;  // of those, the type-in boxes
};

class TemplateShows : public ::testing::TestWithParam<Shown> {};

// Parsing gives an optional, checked first because the nodes are dereferenced in the loop.
// shown_fields then walks them with the field names and filled flags; a type-in box counts as a
// shown field and is also listed on its own.
TEST_P(TemplateShows, TheFieldsAnkiWouldShow) {
    const Shown& c = GetParam();
    const auto nodes = parse_template(c.text);
    ASSERT_TRUE(nodes);
    std::vector<std::size_t> fields, boxes;
    for (const ShownField& shown : shown_fields(*nodes, kFields, c.filled)) {
        fields.push_back(shown.field);
        if (shown.type_box) boxes.push_back(shown.field);
    }
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(boxes, c.type_boxes);
}

const std::vector<bool> kAll = {true, true, true, true};

// Fields are expected in template order, not note order: the section on Hint followed by French
// gives 3, 1. Once the older syntax sets <% %> as delimiters, {{French}} is plain text, so only 2
// is shown. An opening without its close still parses, but shows no field.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateShows,
    ::testing::Values(
        Shown{"one field", "{{French}}", kAll, {1}, {}},
        Shown{"filters before the field", "{{text:French}} {{furigana:English}} {{tts fr_FR:Rank}}", kAll, {1, 2, 0}, {}},
        Shown{"type in box", "{{French}}\n{{type:English}}", kAll, {1, 2}, {2}},
        Shown{"spaces and extra braces", "{{ French }}{{{English}}}", kAll, {1, 2}, {}},
        Shown{"comment left out", "<!-- {{Rank}} -->{{French}}", kAll, {1}, {}},
        Shown{"special names are no fields", "{{FrontSide}}<hr id=answer>{{Tags}}{{Deck}}{{English}}", kAll, {2}, {}},
        Shown{"empty field shows nothing", "{{Rank}}{{French}}", {false, true, true, true}, {1}, {}},
        Shown{"section of a filled field", "{{#Hint}}{{Hint}}{{/Hint}}{{French}}", kAll, {3, 1}, {}},
        Shown{"section of an empty field", "{{#Hint}}{{Hint}}{{Rank}}{{/Hint}}{{French}}", {true, true, true, false}, {1}, {}},
        Shown{"negated section", "{{^Hint}}{{English}}{{/Hint}}{{French}}", {true, true, true, false}, {2, 1}, {}},
        Shown{"unknown name is nothing", "{{Nope}}{{French}}", kAll, {1}, {}},
        Shown{"braces without a close are text", "{{French", kAll, {}, {}},
        Shown{"older alt syntax", "{{=<% %>=}}<%English%> {{French}}", kAll, {2}, {}}),
    [](const auto& info) { return testing_support::test_name(info.param.what); });

// A section left open, a close without an opening and a close with another name all make parsing
// fail as a whole. A section with nothing inside is valid.
TEST(CardTemplate, SectionsThatDoNotCloseCannotBeRendered) {
    EXPECT_FALSE(parse_template("{{#French}}{{French}}"));
    EXPECT_FALSE(parse_template("{{/French}}"));
    EXPECT_FALSE(parse_template("{{#French}}{{/English}}"));
    EXPECT_TRUE(parse_template("{{#French}}{{/French}}"));
}

// Whitespace and br or div tags, in either case and opening or closing, do not fill a field. An
// image does, and so does &nbsp;, which is not counted as whitespace here.
TEST(CardTemplate, FieldsAreEmptyByAnkisOwnTest) {
    EXPECT_FALSE(field_is_filled(""));
    EXPECT_FALSE(field_is_filled(" \n<br><BR /></div><div>"));
    EXPECT_TRUE(field_is_filled("&nbsp;"));
    EXPECT_TRUE(field_is_filled("<img src=\"a.jpg\">"));
    EXPECT_TRUE(field_is_filled("<br>x"));
}

// Only the names matter to these tests, so the other members are 0. Order is kept, since
// decks_named answers with positions in this list.
std::vector<Deck> decks(std::initializer_list<const char*> names) {
    std::vector<Deck> out;
    for (const char* name : names) out.push_back({0, name, 0});
    return out;
}

TEST(DeckNames, ADeckHoldsItsSubdecksInAnyCaseAndForm) {
    // The last name is split into two literals because a hex escape takes in as many hex digits as
    // follow, and the e would become part of \x9F.
    const auto all = decks({"Default", "Spanish", "Spanish::Verbs", "Spanish::Verbs::Irregular", "Spanisch",
                            "Espa\xC3\xB1ol", "Stra\xC3\x9F" "e"});
    EXPECT_EQ(decks_named(all, "Spanish"), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(decks_named(all, "SPANISH::verbs"), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(decks_named(all, " Spanish :: Verbs "), (std::vector<std::size_t>{2, 3}));  // levels trimmed
    EXPECT_EQ(decks_named(all, "Espan\xCC\x83ol"), (std::vector<std::size_t>{5}));        // NFD typed
    EXPECT_EQ(decks_named(all, "ESPA\xC3\x91OL"), (std::vector<std::size_t>{5}));          // beyond ASCII
    EXPECT_EQ(decks_named(all, "STRASSE"), (std::vector<std::size_t>{6}));                 // full case folding
    // A name must match whole levels: "Span" begins "Spanish" but is not a level of its own, so it
    // finds nothing.
    EXPECT_TRUE(decks_named(all, "Span").empty());
}

// A slip of a few letters still finds the deck. A bare last level works only if one deck ends in
// it: "nouns" fits both Spanish::Nouns and French::Nouns, so no name is offered.
TEST(DeckNames, ANearMissNamesTheDeckMeant) {
    const auto all = decks({"Default", "Spanish::Verbs", "Spanish::Nouns", "French::Nouns"});
    EXPECT_EQ(nearest_deck_name(all, "spanish::verb"), "Spanish::Verbs");
    EXPECT_EQ(nearest_deck_name(all, "Spansih::Verbs"), "Spanish::Verbs");
    EXPECT_EQ(nearest_deck_name(all, "verbs"), "Spanish::Verbs");  // the last level of one deck
    EXPECT_EQ(nearest_deck_name(all, "nouns"), std::nullopt);      // of two: which is not known
    EXPECT_EQ(nearest_deck_name(all, "Chemistry"), std::nullopt);
}

}  // namespace
