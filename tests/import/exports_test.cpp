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
using quizdeck::ProblemKind;
using quizdeck::ReadAs;

// Reads a fixture whole, byte for byte. A file that cannot be opened gives an empty string and no
// error here, so a mistyped name shows as cards, notes or problems that differ from the expected
// ones.
std::string fixture(const std::string& name) {
    // Binary mode keeps CR LF line ends, UTF-16 units and Windows-1252 bytes as they are on disk;
    // text mode may translate line ends on some platforms, and the importer would then see other
    // input. The macro is a string literal, wrapped in std::string so that + joins it.
    std::ifstream in(std::string(QUIZDECK_IMPORT_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    // Inserting the stream buffer copies the remaining bytes in one go. Reading with >> would skip
    // white space, and tabs, line ends and double spaces are part of what these cases test.
    bytes << in.rdbuf();
    return bytes.str();
}

// One import and what it must give. The bytes come from file while the importer is told
// options.path, and the two may differ on purpose: anki_semicolon.txt is also imported as
// "cards.csv", to show that its headers outweigh the extension.
struct ExportCase {
    // Becomes the last part of the test's name just as it stands, so it may hold only ASCII
    // letters, digits and underscores, and no two cases may share one.
    const char* name;
    const char* file;
    // Built by the helpers below. A case that needs a further option sets it in a lambda called on
    // the spot, because the initializer has room for one expression only.
    ImportOptions options;
    // Compared for failed imports too: a list with a broken line must still be recognised as
    // CardLines, or its problem would be reported against the wrong format.
    ReadAs read_as;
    // One byte a character, so "\xE9t\xE9" is three bytes. A hex escape takes in every hex digit
    // after it, which is why "c\x92" "est" is written in two pieces: joined, the e would belong to
    // the escape. "it\x92s" needs no split, as s is no hex digit. Cases that expect problems leave
    // this empty, and it is then not compared.
    std::vector<Card> cards;  // Windows-1252
    // Compared as a vector, so the order and number of notes matter. The count of 5 for
    // quizlet_default.txt is two apostrophes, two quotes and one ellipsis, as the case that keeps
    // the signs shows. Text in a note's pattern is UTF-8, unlike the cards: "Fr\xC3\xA9quence" has
    // two bytes for its accented letter.
    std::vector<ImportNote> notes;
    // The order counts, and one line may appear more than once: a line with a tab that is also too
    // long gives TabInLine and then SideTooLong. The default lets a case for a good export stop
    // after its notes.
    std::vector<std::pair<ProblemKind, std::size_t>> problems{};  // kind and line; none for a good export
};

// Sets nothing but the path, leaving each other option at its default. The test itself reads the
// fixture by its own name, so this path need not exist; "cards.txt" and "cards.csv" are given only
// as names for the importer to weigh.
ImportOptions named(const char* file) {
    ImportOptions options;
    options.path = file;
    return options;
}

// Stands for an export made with separators of the user's choice, which the importer is told
// instead of having to find. With " - " between the sides and ";" between the cards, one expected
// answer is "minus - less": only the first separator in a card splits it, and later ones stay in
// the answer.
ImportOptions quizlet(const char* file, std::string separator, std::string row_separator) {
    ImportOptions options = named(file);
    options.separator = std::move(separator);
    options.row_separator = std::move(row_separator);
    return options;
}

// Picks the two columns by heading or by number, both passed as text. Numbers count from 1: in the
// file that starts with a rank, "2" and "3" choose the same columns as "French" and "English".
// Headings match in any case but must be whole, so "Fr" gives UnknownColumn.
ImportOptions with_fields(const char* file, std::string question, std::string answer) {
    ImportOptions options = named(file);
    options.fields = quizdeck::FieldChoice{std::move(question), std::move(answer)};
    return options;
}

// Turns off the replacement of typographic signs. The same fixture then keeps bytes such as \x92
// and \x85 where the default gives a plain apostrophe and three dots, and the SignsReplaced note
// is no longer expected.
ImportOptions keeping_signs(const char* file) {
    ImportOptions options = named(file);
    options.keep_signs = true;
    return options;
}

// Holds no state; it only ties the parameter type to the test below, so that each case runs and is
// reported as a test of its own.
class Exports : public ::testing::TestWithParam<ExportCase> {};

// Imports one case and compares four results: problems, format, cards and notes. The checks are
// EXPECT, so one run shows each difference, which helps when a change to the format detection
// alters several at once.
TEST_P(Exports, GiveTheirCards) {
    const auto& c = GetParam();
    const auto imported = quizdeck::import_cards(fixture(c.file), c.options);
    // Problems are reduced to kind and line, the two values a case states. Other details of a
    // problem are not checked here, so changing them does not break these cases.
    std::vector<std::pair<ProblemKind, std::size_t>> problems;
    for (const auto& p : imported.problems) problems.emplace_back(p.kind, p.line);
    // Checked first, since an unexpected problem usually explains the differences that follow.
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(imported.read_as, c.read_as);
    // The condition looks at the expected problems, not the reported ones. A good export that
    // wrongly reports a problem therefore still has its cards compared, while an import meant to
    // fail says nothing about what may be left in cards.
    if (c.problems.empty()) {
        EXPECT_EQ(imported.cards, c.cards);
    }
    // Outside the condition because a refused import still explains itself: a cloze note without a
    // deletion must give both the NoDeletionSkipped note and the EmptyInput problem.
    EXPECT_EQ(imported.notes, c.notes);
}

// Cases that share a fixture belong together, as they show what one option or name changes. The
// file with a numeric first column gives {"1", "le"} and a NumberQuestions note naming columns 4
// and 5; the next case passes "4" and "5" and gets {"le", "the"} without the note. A cloze note
// with two numbers gives a card for each, with the other deletion shown: {"[...] deux", "un"} and
// {"un [...]", "deux"}. A new case needs its fixture in the folder that the macro names.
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
                   {{"[...]", "Paris"}, {"[ville]", "Rome"}}, {}},
        ExportCase{"quizlet_dash_and_semicolon", "quizlet_dash_semicolon.txt",
                   quizlet("quizlet_dash_semicolon.txt", " - ", ";"), ReadAs::Separated,
                   {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}, {"moins", "minus - less"}}, {}},
        ExportCase{"quizlet_default_pasted_with_curly_signs", "quizlet_default.txt", named("quizlet_default.txt"),
                   ReadAs::Tsv, {{"it's", "c'est"}, {"\"oui\"", "yes..."}},
                   {{NoteKind::ReadAsTsv},
                    {.kind = NoteKind::SignsReplaced, .count = 5,
                     .sign_kinds = text::kCurlyApostrophes | text::kCurlyQuotes | text::kEllipses}}},
        ExportCase{"quizlet_default_keeping_signs", "quizlet_default.txt", keeping_signs("quizlet_default.txt"),
                   ReadAs::Tsv, {{"it\x92s", "c\x92" "est"}, {"\x93oui\x94", "yes\x85"}}, {{NoteKind::ReadAsTsv}}},
        ExportCase{"anki_cloze_two_numbers_and_a_notetype_column", "anki_cloze_notetype.txt",
                   named("anki_cloze_notetype.txt"), ReadAs::AnkiText,
                   {{"[...] deux", "un"}, {"un [...]", "deux"}, {"la [ville]", "Rome"}, {"chat", "cat"}}, {}},
        ExportCase{"excel_french_semicolons_windows_1252_crlf", "excel_french.csv", named("excel_french.csv"),
                   ReadAs::Csv, {{"chat", "le chat"}, {"\xE9t\xE9", "summer"}, {"trois et demi", "3,5"}, {"a;b", "c"}},
                   {{.kind = NoteKind::SeparatorFound, .separator = ';'}}},
        ExportCase{"excel_semicolons_with_decimal_commas", "excel_decimals.csv", named("excel_decimals.csv"),
                   ReadAs::Csv, {{"Pi", "3,1416"}, {"e", "2,7183"}, {"racine de 2", "1,4142"}},
                   {{.kind = NoteKind::SeparatorFound, .separator = ';'}}},
        ExportCase{"excel_sep_line_names_the_separator_and_is_no_card", "excel_sep_line.csv", named("excel_sep_line.csv"),
                   ReadAs::Csv, {{"chat", "le chat"}, {"\xE9t\xE9", "summer"}, {"Pi", "3,14"}}, {}},
        ExportCase{"excel_sep_line_in_a_text_file", "excel_sep_line.csv", named("cards.txt"),
                   ReadAs::Csv, {{"chat", "le chat"}, {"\xE9t\xE9", "summer"}, {"Pi", "3,14"}}, {}},
        ExportCase{"excel_unicode_text_utf16_le", "excel_unicode_text.txt", named("excel_unicode_text.txt"),
                   ReadAs::Tsv, {{"m\xE8re", "mother"}, {"p\xE8re", "father"}},
                   {{.kind = NoteKind::ReadAsTsv, .encoding = text::Encoding::Utf16Le}}},
        ExportCase{"notepad_utf16_be_lines", "notepad_utf16be.txt", named("notepad_utf16be.txt"), ReadAs::Lines,
                   {{"\xE9t\xE9", "summer"}},
                   {{.kind = NoteKind::ReadAsUtf16, .encoding = text::Encoding::Utf16Be, .read_as = ReadAs::Lines}}},
        ExportCase{"utf8_with_one_windows_1252_line", "mixed_encoding.txt", named("mixed_encoding.txt"),
                   ReadAs::Lines, {{"\xE9t\xE9", "summer"}, {"hiver", "winter"}, {"f\xEAte", "f\xEAt\xE9"}},
                   {{.kind = NoteKind::Windows1252Lines, .count = 1, .line = 6, .lines = {6}}}},
        ExportCase{"anki_cards_in_plain_text_html_off_double_space", "anki_cards_plain_text.txt",
                   named("anki_cards_plain_text.txt"), ReadAs::AnkiText, {{"Capitale ?", "Paris capitale"}}, {}},
        ExportCase{"anki_block_elements_and_typed_no_break_spaces", "anki_blocks.txt", named("anki_blocks.txt"),
                   ReadAs::AnkiText,
                   {{"Nom Paul", "a b"}, {"cat", "un deux trois"}, {"un deux", "cit\xE9 code"}},
                   {{NoteKind::SidesJoined, 5}}},
        ExportCase{"anki_word_processor_spaces_and_invisible_characters", "anki_spaces.txt", named("anki_spaces.txt"),
                   ReadAs::AnkiText, {{"10 000", "dix mille"}, {"1 234", "x y"}, {"z\xE9ro", "joints"}}, {}},
        ExportCase{"anki_2_1_49_without_headers_by_column_number", "anki_2_1_49.txt",
                   [] {
                       // Columns are chosen by number, as there are no headings to name them. The
                       // choice also settles the format: with it the file is read as Tsv, while
                       // the next case gives the same file without it and gets Lines, with two
                       // problems for each of its two lines.
                       auto o = with_fields("anki_2_1_49.txt", "1", "2");
                       // Says outright that the fields hold HTML, which other exports state in a
                       // header of their own. The expected sides are the bare words.
                       o.html = true;
                       return o;
                   }(),
                   ReadAs::Tsv, {{"chien", "dog"}, {"chat", "cat"}}, {}},
        ExportCase{"anki_2_1_49_without_fields_is_lines_with_tabs", "anki_2_1_49.txt", named("anki_2_1_49.txt"),
                   ReadAs::Lines, {}, {},
                   {{ProblemKind::TabInLine, 1}, {ProblemKind::SideTooLong, 1}, {ProblemKind::TabInLine, 2},
                    {ProblemKind::SideTooLong, 2}}},
        ExportCase{"anki_rank_first_by_column_names", "anki_rank_first.txt",
                   with_fields("anki_rank_first.txt", "French", "English"), ReadAs::AnkiText,
                   {{"le", "the"}, {"de", "of"}}, {}},
        ExportCase{"anki_rank_first_by_column_numbers", "anki_rank_first.txt",
                   with_fields("anki_rank_first.txt", "2", "3"), ReadAs::AnkiText, {{"le", "the"}, {"de", "of"}}, {}},
        ExportCase{"anki_column_name_in_any_case", "anki_rank_first.txt",
                   with_fields("anki_rank_first.txt", "french", "ENGLISH"), ReadAs::AnkiText,
                   {{"le", "the"}, {"de", "of"}}, {}},
        ExportCase{"anki_unknown_column_name", "anki_rank_first.txt",
                   with_fields("anki_rank_first.txt", "Fr", "English"), ReadAs::AnkiText, {}, {},
                   {{ProblemKind::UnknownColumn, 1}}},
        ExportCase{"anki_notes_that_are_no_card_counted_by_kind", "anki_no_card_notes.txt",
                   named("anki_no_card_notes.txt"), ReadAs::AnkiText, {{"soleil", "sun"}, {"mer", "sea"}},
                   {{NoteKind::MediaRemoved, 2},
                    {NoteKind::OneFieldSkipped, 1},
                    {NoteKind::EmptySkipped, 1},
                    {NoteKind::MediaOnlySkipped, 2}}},
        ExportCase{"anki_legacy_references_without_semicolons", "anki_legacy_references.txt",
                   named("anki_legacy_references.txt"), ReadAs::AnkiText,
                   {{"caf\xE9", "coffee"}, {"R& D", "rech. et d\xE9v."}}, {}},
        ExportCase{"anki_named_references_the_calculator_lacks", "anki_greek_reference.txt",
                   named("anki_greek_reference.txt"), ReadAs::AnkiText, {}, {},
                   {{ProblemKind::NoWindows1252Form, 4}, {ProblemKind::NoWindows1252Form, 5}}},
        ExportCase{"anki_mathjax_shown_as_typed_with_one_warning", "anki_mathjax.txt", named("anki_mathjax.txt"),
                   ReadAs::AnkiText, {{"carr\xE9 de 2", "\\(2^2\\) = 4"}, {"racine", "\\[\\sqrt{9}\\]"}, {"chat", "cat"}},
                   {{.kind = NoteKind::MathJaxAsTyped, .count = 2, .line = 4}}},
        // Notes that give no card are told, never dropped in silence.
        ExportCase{"anki_cloze_note_type_with_a_header_field", "anki_cloze_header.txt", named("anki_cloze_header.txt"),
                   ReadAs::AnkiText, {{"[...], France", "Paris"}, {"chat", "cat"}}, {}},
        ExportCase{"anki_cloze_without_a_deletion_alone", "anki_cloze_no_deletion.txt",
                   named("anki_cloze_no_deletion.txt"), ReadAs::AnkiText, {}, {{NoteKind::NoDeletionSkipped, 1}},
                   {{ProblemKind::EmptyInput, 1}}},
        ExportCase{"anki_image_occlusion_known_by_its_shapes", "anki_image_occlusion.txt",
                   named("anki_image_occlusion.txt"), ReadAs::AnkiText, {{"c\x9Cur", "heart"}},
                   {{NoteKind::ImageOcclusionSkipped, 1}}},
        ExportCase{"anki_one_field_notes_beside_a_tags_column", "anki_one_field_tags.txt",
                   named("anki_one_field_tags.txt"), ReadAs::AnkiText, {}, {{NoteKind::OneFieldSkipped, 2}},
                   {{ProblemKind::EmptyInput, 1}}},
        ExportCase{"anki_rank_first_of_a_named_note_type_is_warned", "anki_rank_notetype.txt",
                   named("anki_rank_notetype.txt"), ReadAs::AnkiText, {{"1", "le"}, {"2", "de"}},
                   {{.kind = NoteKind::NumberQuestions, .pattern = "Fr\xC3\xA9quence", .columns = {4, 5}}}},
        ExportCase{"anki_rank_first_with_the_fields_it_suggests", "anki_rank_notetype.txt",
                   with_fields("anki_rank_notetype.txt", "4", "5"), ReadAs::AnkiText, {{"le", "the"}, {"de", "of"}}, {}},
        // Lists typed one card a line.
        ExportCase{"word_handout_en_dashes_utf8_with_bom", "word_handout_en_dash.txt", named("word_handout_en_dash.txt"),
                   ReadAs::CardLines,
                   {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}, {"l'oiseau", "the bird"}},
                   {{.kind = NoteKind::ReadAsCardLines, .pattern = " \xE2\x80\x93 "},
                    {.kind = NoteKind::SignsReplaced, .count = 1, .sign_kinds = text::kCurlyApostrophes}}},
        ExportCase{"word_handout_hyphens_windows_1252_split_at_the_first", "word_handout_hyphen_1252.txt",
                   named("word_handout_hyphen_1252.txt"), ReadAs::CardLines,
                   {{"chat", "cat"}, {"chien", "dog"}, {"\xE9t\xE9", "summer"}, {"moins", "minus - less"}},
                   {{.kind = NoteKind::ReadAsCardLines, .pattern = " - "}}},
        ExportCase{"obsidian_spaced_repetition_with_front_matter_and_tag", "obsidian_spaced_repetition.md",
                   named("obsidian_spaced_repetition.md"), ReadAs::CardLines,
                   {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}},
                   {{.kind = NoteKind::ReadAsCardLines, .pattern = "::"}}},
        ExportCase{"list_with_equals_signs", "list_equals.txt", named("list_equals.txt"), ReadAs::CardLines,
                   {{"chat", "cat"}, {"chien", "dog"}, {"un", "one"}}, {{.kind = NoteKind::ReadAsCardLines, .pattern = " = "}}},
        ExportCase{"list_with_colons_split_at_the_first", "list_colon.txt", named("list_colon.txt"), ReadAs::CardLines,
                   {{"chat", "cat"}, {"chien", "dog"}, {"heure", "10:30"}},
                   {{.kind = NoteKind::ReadAsCardLines, .pattern = ": "}}},
        ExportCase{"markdown_table_heading_and_rule_skipped", "markdown_table.md", named("markdown_table.md"),
                   ReadAs::CardLines, {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}},
                   {{.kind = NoteKind::ReadAsCardLines, .pattern = "|"}}},
        ExportCase{"question_and_answer_pairs", "question_answer_pairs.txt", named("question_answer_pairs.txt"),
                   ReadAs::CardLines, {{"chat", "cat"}, {"chien", "dog"}, {"capitale ?", "Paris"}},
                   {{.kind = NoteKind::ReadAsCardLines, .pattern = "Q:"}}},
        ExportCase{"list_names_the_line_that_breaks_it", "list_broken_line.txt", named("list_broken_line.txt"),
                   ReadAs::CardLines, {}, {{.kind = NoteKind::ReadAsCardLines, .pattern = " - "}},
                   {{ProblemKind::BreaksCardLines, 3}}},
        ExportCase{"format_lines_keeps_the_pairs_of_lines", "list_equals.txt",
                   [] {
                       // The same file gives three cards when the format is left to be found, as
                       // each line splits at " = ".
                       auto o = named("list_equals.txt");
                       o.format = quizdeck::InputFormat::Lines;
                       return o;
                   }(),
                   ReadAs::Lines, {}, {}, {{ProblemKind::QuestionWithoutAnswer, 3}}},
        ExportCase{"lines_that_fit_no_format_name_the_formats_tried", "lines_odd_count.txt", named("lines_odd_count.txt"),
                   ReadAs::Lines, {}, {{NoteKind::FormatsTried}}, {{ProblemKind::QuestionWithoutAnswer, 3}}},
        ExportCase{"quizlet_list_names_the_line_that_breaks_it", "quizlet_broken_line.txt",
                   named("quizlet_broken_line.txt"), ReadAs::Tsv, {}, {{NoteKind::ReadAsTsv}},
                   {{ProblemKind::BreaksTabPattern, 3}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
