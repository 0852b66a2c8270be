// Exports of Anki and Quizlet, in the shapes those programs write, and the
// cards each must give.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "import/card_import.h"
#include "text/typographic_signs.h"

namespace {

using quizdeck::Card;
using quizdeck::ImportNote;
using quizdeck::ImportOptions;
using quizdeck::NoteKind;
using quizdeck::ReadAs;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(QUIZDECK_IMPORT_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ExportCase {
    const char* name;
    const char* file;
    ImportOptions options;
    ReadAs read_as;
    std::vector<Card> cards;  // Windows-1252
    std::vector<ImportNote> notes;
};

ImportOptions named(const char* file) {
    ImportOptions options;
    options.path = file;
    return options;
}

ImportOptions quizlet(const char* file, std::string separator, std::string row_separator) {
    ImportOptions options = named(file);
    options.separator = std::move(separator);
    options.row_separator = std::move(row_separator);
    return options;
}

ImportOptions keeping_signs(const char* file) {
    ImportOptions options = named(file);
    options.keep_signs = true;
    return options;
}

class Exports : public ::testing::TestWithParam<ExportCase> {};

TEST_P(Exports, GiveTheirCards) {
    const auto& c = GetParam();
    const auto imported = quizdeck::import_cards(fixture(c.file), c.options);
    EXPECT_TRUE(imported.problems.empty()) << imported.problems.size() << " problems, first at line "
                                           << (imported.problems.empty() ? 0 : imported.problems[0].line);
    EXPECT_EQ(imported.read_as, c.read_as);
    EXPECT_EQ(imported.cards, c.cards);
    EXPECT_EQ(imported.notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Exports,
    ::testing::Values(
        ExportCase{"anki_default_html_and_tags", "anki_default.txt", named("anki_default.txt"), ReadAs::AnkiText,
                   {{"chat", "cat"}, {"R&D", "recherche"}, {"chien le chien", "dog"}, {"#1", "num\xE9ro un"}},
                   {{NoteKind::SidesJoined, 1}}},
        ExportCase{"anki_notetype_and_deck_columns", "anki_notetype_deck.txt", named("anki_notetype_deck.txt"),
                   ReadAs::AnkiText, {{"le p\xE8re", "the father"}, {"la \"m\xE8re\"", "the mother"}},
                   {{NoteKind::EmptySkipped, 1}}},
        ExportCase{"anki_every_column_and_a_short_row", "anki_guid_plain.txt", named("anki_guid_plain.txt"),
                   ReadAs::AnkiText, {{"soleil", "sun"}}, {{NoteKind::OneFieldSkipped, 1}}},
        ExportCase{"anki_semicolon_separator_and_a_comment", "anki_semicolon.txt", named("anki_semicolon.txt"),
                   ReadAs::AnkiText, {{"maison", "house"}, {"a;b", "c"}, {"porte", "door"}}, {}},
        ExportCase{"anki_headers_whatever_the_extension", "anki_semicolon.txt", named("cards.csv"),
                   ReadAs::AnkiText, {{"maison", "house"}, {"a;b", "c"}, {"porte", "door"}}, {}},
        ExportCase{"anki_cloze_with_sound_and_image", "anki_cloze.txt", named("anki_cloze.txt"), ReadAs::AnkiText,
                   {{"Paris", "capitale"}, {"Rome", "Italie"}}, {{NoteKind::MediaRemoved, 2}}},
        ExportCase{"quizlet_dash_and_semicolon", "quizlet_dash_semicolon.txt",
                   quizlet("quizlet_dash_semicolon.txt", " - ", ";"), ReadAs::Separated,
                   {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}, {"moins", "minus - less"}}, {}},
        ExportCase{"quizlet_default_pasted_with_curly_signs", "quizlet_default.txt", named("quizlet_default.txt"),
                   ReadAs::Tsv, {{"it's", "c'est"}, {"\"oui\"", "yes..."}},
                   {{NoteKind::ReadAsTsv},
                    {.kind = NoteKind::SignsReplaced, .count = 5,
                     .sign_kinds = text::kCurlyApostrophes | text::kCurlyQuotes | text::kEllipses}}},
        ExportCase{"quizlet_default_keeping_signs", "quizlet_default.txt", keeping_signs("quizlet_default.txt"),
                   ReadAs::Tsv, {{"it\x92s", "c\x92" "est"}, {"\x93oui\x94", "yes\x85"}}, {{NoteKind::ReadAsTsv}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
