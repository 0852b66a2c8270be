/*
 * Feeds small literal texts to the card importer and compares the cards, problems, counts and
 * detected encoding or file kind that come back. The table-driven suites reduce each problem list
 * to its line, kind and one detail, so a case is one row of input bytes and expected values. The
 * single tests go further down, calling the conversion of one field or one side directly, with the
 * tally and problem list passed in by the caller. Several tests run the same input down two routes
 * and require equal results. The last group fixes the wording of messages and the treatment of
 * runs of spaces.
 */
#include "import/card_import.h"
#include "import/problem_message.h"
#include "tests/support/test_name.h"

#include <gtest/gtest.h>

namespace {

using quizdeck::Card;
using quizdeck::InputFormat;
using quizdeck::ProblemKind;
using quizdeck::Side;

// What a problem list says, in order: line, kind and its one telling detail.
struct Expected {
    std::size_t line;
    ProblemKind kind;
    // The meaning depends on the kind: characters for SideTooLong, cards for TooManyCards, fields
    // for WrongFieldCount, a byte offset for InvalidUtf8. Leaving it out of a case demands zero;
    // it does not mean that the value is ignored.
    std::size_t count = 0;
    // Set in the cases for NoWindows1252Form, where it holds the code point that cannot be
    // converted. Zero is demanded of the other kinds.
    char32_t character = 0;
    // Member-wise equality is what lets EXPECT_EQ compare whole vectors, so order and number of
    // problems count as well as their content.
    bool operator==(const Expected&) const = default;
};

// Copies the four compared fields and drops the rest, such as the quoted text, so rewording a
// message does not disturb the tables. The order is kept as reported, without sorting, because the
// order is itself under test.
std::vector<Expected> summary(const std::vector<quizdeck::InputProblem>& problems) {
    std::vector<Expected> out;
    for (const auto& p : problems) out.push_back({p.line, p.kind, p.count, p.character});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Expected; without it a failure would print raw bytes. The kind is cast because a scoped enum
// does not stream by itself, and std::dec undoes std::hex, which would otherwise stay set on the
// stream.
std::ostream& operator<<(std::ostream& os, const Expected& e) {
    return os << "{line " << e.line << ", kind " << static_cast<int>(e.kind) << ", count " << e.count
              << ", U+" << std::hex << static_cast<unsigned>(e.character) << std::dec << "}";
}

struct ProblemCase {
    // Serves twice: as the failure message and, passed through test_name, as the name of the test.
    // GoogleTest requires names to be unique within the suite, so two cases need texts that stay
    // distinct after that conversion.
    const char* what;
    InputFormat format;
    // A std::string rather than a C string, so that an input can hold NUL bytes; such a case has
    // to give its length explicitly.
    std::string bytes;
    std::vector<Expected> problems;
};

class ErrorList : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ErrorList, ReportsEveryProblemWithItsLine) {
    const auto& c = GetParam();
    const auto result = quizdeck::import_cards(c.bytes, c.format);
    EXPECT_EQ(summary(result.problems), c.problems) << c.what;
}

std::string many_cards(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "Q" + std::to_string(i) + "\nA" + std::to_string(i) + "\n";
    return text;
}

// Boundaries come in pairs: 14 and 15 characters, 250 and 251 cards, one final line break and two.
// In the Windows-1252 case the first side reports U+0141 and U+017A but not the convertible letter
// between them, and the second side holds U+0394 twice yet reports it once. Adjacent literals such
// as "\xB3" "d" are split because a hex escape would otherwise swallow the d as another digit. The
// NUL case passes length 6, since the plain constructor would stop after the first letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorList,
    ::testing::Values(
        ProblemCase{"a good deck has none", InputFormat::Lines, "Q\nA\n", {}},
        ProblemCase{"14 characters pass, 15 do not", InputFormat::Lines,
                    "Fourteen chars\nFifteen chars!!\n", {{2, ProblemKind::SideTooLong, 15}}},
        ProblemCase{"every long side, question or answer, with its own line", InputFormat::Lines,
                    "aaaaaaaaaaaaaaa\nok\nok\nbbbbbbbbbbbbbbbbbbbbbbbbb\n",
                    {{1, ProblemKind::SideTooLong, 15}, {4, ProblemKind::SideTooLong, 25}}},
        ProblemCase{"a question without an answer", InputFormat::Lines, "Q1\nA1\nQ2\n",
                    {{3, ProblemKind::QuestionWithoutAnswer}}},
        ProblemCase{"two final breaks leave an empty question without an answer", InputFormat::Lines,
                    "Q1\nA1\n\n", {{3, ProblemKind::QuestionWithoutAnswer}}},
        ProblemCase{"an empty input", InputFormat::Lines, "", {{1, ProblemKind::EmptyInput}}},
        ProblemCase{"a single line break is empty too", InputFormat::Lines, "\n", {{1, ProblemKind::EmptyInput}}},
        ProblemCase{"only Anki headers is empty", InputFormat::Tsv, "#separator:tab\n",
                    {{1, ProblemKind::EmptyInput}}},
        ProblemCase{"250 cards pass", InputFormat::Lines, many_cards(250), {}},
        ProblemCase{"251 cards: the count, at the first card too many", InputFormat::Lines, many_cards(251),
                    {{501, ProblemKind::TooManyCards, 251}}},
        ProblemCase{"rows without two fields, each with its line", InputFormat::Tsv, "a\tb\nc\nd\te\tf\n",
                    {{2, ProblemKind::WrongFieldCount, 1}, {3, ProblemKind::WrongFieldCount, 3}}},
        ProblemCase{"characters without a Windows-1252 form are named, once a side", InputFormat::Tsv,
                    "\xC5\x81\xC3\xB3" "d\xC5\xBA\tok\nok\t\xCE\x94\xCE\x94\n",
                    {{1, ProblemKind::NoWindows1252Form, 0, 0x141}, {1, ProblemKind::NoWindows1252Form, 0, 0x17A},
                     {2, ProblemKind::NoWindows1252Form, 0, 0x394}}},
        ProblemCase{"the euro sign and curly quotes are Windows-1252", InputFormat::Lines,
                    "\xE2\x82\xAC\n\xE2\x80\x9Cq\xE2\x80\x9D\n", {}},
        ProblemCase{"a quoted line break in a side", InputFormat::Csv, "\"two\nlines\",x\n",
                    {{1, ProblemKind::LineBreakInSide}}},
        ProblemCase{"a NUL would end the side early", InputFormat::Lines, std::string("a\0b\nc\n", 6),
                    {{1, ProblemKind::NulCharacter}}},
        ProblemCase{"quoting faults and card faults together, in line order", InputFormat::Csv,
                    "\"x\"y,z\nthis side is far too long,ok\nq,\"open\n",
                    {{1, ProblemKind::TextAfterClosingQuote}, {2, ProblemKind::SideTooLong, 25},
                     {3, ProblemKind::UnterminatedQuote}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

struct OptionsCase {
    // Used unchanged as the test name, so it may hold only letters, digits and underscores and
    // must differ from the other names in the suite.
    const char* name;
    // Empty braces leave the defaults, under which the importer works out the format from the
    // bytes themselves.
    quizdeck::ImportOptions options;
    std::string bytes;
    std::vector<Expected> problems;
};

// Sets the two separators and leaves the other options at their defaults. Both strings are taken
// by value and moved, so literals can be passed directly.
quizdeck::ImportOptions as_list(std::string separator, std::string row_separator) {
    quizdeck::ImportOptions options;
    options.separator = std::move(separator);
    options.row_separator = std::move(row_separator);
    return options;
}

class DetectedFormats : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(DetectedFormats, ReportEveryProblemWithItsLine) {
    const auto& c = GetParam();
    EXPECT_EQ(summary(quizdeck::import_cards(c.bytes, c.options).problems), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectedFormats,
    ::testing::Values(
        OptionsCase{"tab_in_a_line_when_not_every_line_has_one", {}, "a\tb\nc\n", {{1, ProblemKind::TabInLine}}},
        OptionsCase{"two_tabs_on_a_line_is_no_quizlet_export", {}, "a\tb\tc\nd\te\n",
                    {{1, ProblemKind::TabInLine}, {2, ProblemKind::TabInLine}}},
        OptionsCase{"row_without_its_separator", as_list(" - ", ";"), "a - b;\nc;d - e",
                    {{2, ProblemKind::NoSeparatorInRow}}},
        OptionsCase{"rows_on_lines_keep_their_line_numbers", as_list(" - ", ";"),
                    "a - b;\nc - this is far too long;\n", {{2, ProblemKind::SideTooLong, 20}}},
        OptionsCase{"anki_quoting_fault_with_its_line", {}, "#separator:tab\n#html:false\nq\t\"a\"b\n",
                    {{3, ProblemKind::TextAfterClosingQuote}}},
        OptionsCase{"anki_side_problem_on_its_line", {},
                    "#separator:tab\n#html:true\nok\tok\n<b>far too long for it</b>\tx\n",
                    {{4, ProblemKind::SideTooLong, 19}}},
        OptionsCase{"anki_empty_notes_only_counted", {}, "#separator:tab\n\t\n\t\n", {{1, ProblemKind::EmptyInput, 2}}},
        OptionsCase{"a_long_question_without_an_answer_is_quoted_whole_characters", {},
                    [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xC3\xA9"; return s + "\n"; }(),
                    {{1, ProblemKind::QuestionWithoutAnswer}}},
        OptionsCase{"a_huge_side_is_measured", {}, std::string(100000, 'x') + "\t\xC3\xA9\n",
                    {{1, ProblemKind::SideTooLong, 100000}}},
        OptionsCase{"blank_lines_are_counted_not_converted", {}, std::string(1 << 20, '\n'),
                    {{501, ProblemKind::TooManyCards, (1 << 20) / 2}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct KindCase {
    const char* name;
    std::string bytes;
    quizdeck::FileKind kind;
};

class NotCardText : public ::testing::TestWithParam<KindCase> {};

TEST_P(NotCardText, IsOneProblemThatSaysWhatTheFileIs) {
    const auto result = quizdeck::import_cards(GetParam().bytes, quizdeck::ImportOptions{});
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].kind, ProblemKind::NotCardText);
    EXPECT_EQ(result.problems[0].file_kind, GetParam().kind);
    EXPECT_EQ(result.problems[0].line, 1u);
}

// Inputs with embedded NULs carry explicit lengths, without which they would be cut at the first
// NUL and the tell-tale bytes lost. The two UTF-16 cases hold the same kind of text in both byte
// orders without a mark, so they must be recognised from where the zero bytes fall.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NotCardText,
    ::testing::Values(KindCase{"deck", std::string("**TI83F*\x1A\x0A\0", 11), quizdeck::FileKind::Deck},
                      KindCase{"anki_package", std::string("PK\x03\x04\x14\0\0\0", 8), quizdeck::FileKind::Zip},
                      KindCase{"empty_zip", std::string("PK\x05\x06", 4), quizdeck::FileKind::Zip},
                      KindCase{"sqlite", std::string("SQLite format 3\0\x10\0", 18), quizdeck::FileKind::Sqlite},
                      KindCase{"pdf", "%PDF-1.7\n", quizdeck::FileKind::Pdf},
                      KindCase{"utf16_without_bom", std::string("c\0h\0a\0t\0\n\0", 10), quizdeck::FileKind::Utf16},
                      KindCase{"utf16_big_endian_without_bom", std::string("\0c\0h\0a\0t", 8),
                               quizdeck::FileKind::Utf16}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The header here names no separator, so the extension of the path decides: a comma for notes.csv,
// a tab for notes.txt. The path is only a name to the importer; the content comes from the string
// argument.
TEST(CardImport, AnAnkiExportWithoutSeparatorTakesItFromItsName) {
    quizdeck::ImportOptions options;
    options.path = "notes.csv";
    const auto csv = quizdeck::import_cards("#html:false\nq,a\n", options);
    EXPECT_EQ(csv.read_as, quizdeck::ReadAs::AnkiText);
    EXPECT_EQ(csv.cards, (std::vector<Card>{{"q", "a"}}));
    options.path = "notes.txt";
    EXPECT_EQ(quizdeck::import_cards("#html:false\nq\ta\n", options).cards, (std::vector<Card>{{"q", "a"}}));
}

// One field exercises three conversions at once. The entity becomes a curly apostrophe and is
// folded to a plain one (signs), the boundary between the two blocks becomes a space (joined), and
// the sound reference is dropped (media). The result is "l'eau x", each tally is 1, and each of
// the three yields its own note.
TEST(CardImport, AFieldGoesThroughEveryRuleAndIsTallied) {
    quizdeck::SideRules rules;
    rules.html = true;
    quizdeck::SideTally tally;
    std::vector<quizdeck::InputProblem> problems;
    const auto side = quizdeck::field_to_side("<div>l&rsquo;eau</div><div>[sound:a.mp3]x</div>", 4, Side::Answer,
                                              rules, tally, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(side.bytes, std::optional<std::string>("l'eau x"));
    EXPECT_EQ(tally.joined, 1u);
    EXPECT_EQ(tally.media, 1u);
    EXPECT_EQ(tally.signs, 1u);
    EXPECT_EQ(quizdeck::notes_of(tally).size(), 3u);
}

// A side of printable ASCII is taken as it stands, the others go every step:
// both ways give the same side. A zero-width space, which the steps remove,
// sends the same letters the long way to compare.
TEST(CardImport, PlainAsciiSidesComeOutAsTheFullConversionGivesThem) {
    // Chosen around the edges of the short route: 14 and 15 characters, spaces at either end and
    // doubled, signs, and control bytes such as 0x01, tab and 0x7F, which are ASCII but not
    // printable.
    const std::vector<std::string> fields = {"", "chat", "a  b", " a", "a ", "  ", "~`\\{}|^_",
                                             "fourteen chars", "fifteen chars!!", "tab\tin", "l'eau \"x\"",
                                             "fourteen char\x7F", "\x01ourteen chars", "twelve\tchars"};
    for (const bool collapse : {false, true}) {
        for (const bool keep_signs : {false, true}) {
            quizdeck::SideRules rules;
            rules.collapse_spaces = collapse;
            rules.keep_signs = keep_signs;
            rules.tab_is_problem = true;
            // Makes the text of the side available too, so the comparison covers it along with the
            // converted bytes.
            rules.keep_text = true;
            for (const std::string& field : fields) {
                SCOPED_TRACE("\"" + field + "\", collapse " + std::to_string(collapse) + ", keep signs " +
                             std::to_string(keep_signs));
                // Declared inside the loop so each field starts from empty lists; otherwise the
                // problems of earlier fields would be counted again.
                quizdeck::SideTally tally, long_tally;
                std::vector<quizdeck::InputProblem> problems, long_problems;
                const auto side = quizdeck::field_to_side(field, 3, Side::Question, rules, tally, problems);
                const auto long_way = quizdeck::field_to_side(field + "\xE2\x80\x8B", 3, Side::Question, rules,
                                                              long_tally, long_problems);
                EXPECT_EQ(side.bytes, long_way.bytes);
                EXPECT_EQ(side.empty, long_way.empty);
                EXPECT_EQ(side.media_only, long_way.media_only);
                EXPECT_EQ(side.text, long_way.text);
                // Must be an ASSERT, because the loop below indexes both lists by the size of the
                // first.
                ASSERT_EQ(problems.size(), long_problems.size());
                for (std::size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(problems[i].kind, long_problems[i].kind);
            }
        }
    }
}

// Whole cards the same: a card of two plain sides goes straight in, any other
// card side by side; a zero-width space after each side sends the same
// letters the long way, in each format.
TEST(CardImport, PlainCardsComeOutAsTheFullConversionGivesThem) {
    const std::vector<std::string> fields = {"", "chat", "a  b", " a", "fourteen chars", "fifteen chars!!",
                                             "l'eau \"x\""};
    const std::string zero_width_space = "\xE2\x80\x8B";
    for (const InputFormat format : {InputFormat::Lines, InputFormat::Tsv}) {
        std::string text, long_way;
        // Pairing the seven fields with each other gives 49 cards, well under the limit of 250, so
        // no card is dropped for number. Plain sides thus meet empty, spaced and overlong ones in
        // both positions.
        for (const std::string& question : fields) {
            for (const std::string& answer : fields) {
                const char* between = format == InputFormat::Lines ? "\n" : "\t";
                text += question + between + answer + "\n";
                long_way += question + zero_width_space + between + answer + zero_width_space + "\n";
            }
        }
        const auto cards = quizdeck::import_cards(text, format);
        const auto long_cards = quizdeck::import_cards(long_way, format);
        EXPECT_EQ(cards.cards, long_cards.cards);
        EXPECT_EQ(cards.card_count, long_cards.card_count);
        ASSERT_EQ(cards.problems.size(), long_cards.problems.size());
        for (std::size_t i = 0; i < cards.problems.size(); ++i) {
            EXPECT_EQ(cards.problems[i].kind, long_cards.problems[i].kind);
            EXPECT_EQ(cards.problems[i].line, long_cards.problems[i].line);
        }
        // Guards against an empty comparison: if both routes refused nearly everything, the
        // equalities above would still hold.
        EXPECT_GT(cards.cards.size(), 10u);
    }
}

// For the window's editor: every card a side of which can be an editor line,
// problems or not, with the same problems as without; the tool's own reading
// is unchanged.
TEST(CardImport, CardsAsReadHoldTheCardsWithProblemsToo) {
    using quizdeck::TextCard;
    const std::string csv = "papillon de nuit,moth\nville,\xC5\x81\xC3\xB3" "d\xC5\xBA\n\"two\nlines\",x\n"
                            "caf\xC3\xA9,\xE2\x80\x9Cok\xE2\x80\x9D\n";
    quizdeck::ImportOptions options;
    options.format = InputFormat::Csv;
    const auto refused = quizdeck::import_cards(csv, options);
    // The same options are reused with only this flag changed, so any difference between the two
    // results comes from it. They later go to the note importer as well, which therefore keeps its
    // cards too.
    options.keep_cards_as_read = true;
    const auto kept = quizdeck::import_cards(csv, options);
    EXPECT_TRUE(refused.as_read.empty());
    EXPECT_EQ(kept.problems, refused.problems);
    EXPECT_EQ(kept.cards, refused.cards);
    // The first question has 16 characters. The second row gives two problems, one for each letter
    // without a Windows-1252 form, which shows that as_read can hold a card however many problems
    // it has.
    EXPECT_EQ(summary(kept.problems), (std::vector<Expected>{{1, ProblemKind::SideTooLong, 16},
                                                             {2, ProblemKind::NoWindows1252Form, 0, U'\u0141'},
                                                             {2, ProblemKind::NoWindows1252Form, 0, U'\u017A'},
                                                             {3, ProblemKind::LineBreakInSide, 0}}));
    // The side with a line break cannot be one line; signs are folded as always.
    EXPECT_EQ(kept.as_read, (std::vector<TextCard>{{U"papillon de nuit", U"moth"},
                                                   {U"ville", U"\u0141\u00F3d\u017A"},
                                                   {U"caf\u00E9", U"\"ok\""}}));

    // Package notes: their markup removed; a side too large to read whole is left out.
    const std::string huge(70000, 'x');
    // Notes are added one by one and the result is taken from finish. The first is 19 characters
    // once its tags are gone, too long for a deck but still kept as read; the 70000-character one
    // is reported and left out.
    quizdeck::HtmlNoteImporter importer(options);
    for (const quizdeck::HtmlNote& note : std::vector<quizdeck::HtmlNote>{
             {1, "<b>le papillon de nuit</b>", "moth"}, {2, huge, "big"}, {3, "chat", "cat"}}) {
        importer.add(note);
    }
    const auto notes = importer.finish();
    EXPECT_EQ(notes.as_read, (std::vector<TextCard>{{U"le papillon de nuit", U"moth"}, {U"chat", U"cat"}}));
    EXPECT_EQ(notes.problems.size(), 2u);
}

// Reading goes on past the limit so the message can give the true total: with 1000 cards and the
// default limit, card_count is 1000 while cards stops at 250. It is one problem for the whole
// input, placed at the first card too many.
TEST(CardImport, PastTheLimitCardsAreCountedAndTheLimitCanBeRaised) {
    quizdeck::ImportOptions options;
    options.max_cards = 600;
    const auto fits = quizdeck::import_cards(many_cards(600), options);
    EXPECT_TRUE(fits.problems.empty());
    EXPECT_EQ(fits.cards.size(), 600u);
    const auto over = quizdeck::import_cards(many_cards(1000), quizdeck::ImportOptions{});
    EXPECT_EQ(over.card_count, 1000u);
    EXPECT_EQ(over.cards.size(), 250u);
    EXPECT_EQ(summary(over.problems), (std::vector<Expected>{{501, ProblemKind::TooManyCards, 1000}}));
}

// Length is measured on composed characters. The first side is 15 code points as spelled, above
// the limit of 14, and 13 once each accent joins its letter, so it passes only if composition
// comes before the count. The cards hold one Windows-1252 byte for each character.
TEST(CardImport, SidesCountCharactersAfterNfcAndConversion) {
    // "Pâtisseries" spelled with combining accents: 14 characters, not 16.
    const auto result = quizdeck::import_cards("Pa\xCC\x82tisse\xCC\x81ries!!\ncre\xCC\x80me\n", InputFormat::Lines);
    ASSERT_TRUE(result.problems.empty());
    EXPECT_EQ(result.cards, (std::vector<Card>{{"P\xE2tiss\xE9ries!!", "cr\xE8me"}}));
}

// A lone 0xE9 before a line break is not valid UTF-8, so the second input is taken as
// Windows-1252. Cards are stored in that encoding whatever the input was, which is why the euro
// sign comes out as 0x80 from both.
TEST(CardImport, WindowsBytesAndUtf8GiveTheSameCards) {
    const auto utf8 = quizdeck::import_cards("caf\xC3\xA9\n\xE2\x82\xAC" "5\n", InputFormat::Lines);
    const auto cp1252 = quizdeck::import_cards("caf\xE9\n\x80" "5\n", InputFormat::Lines);
    EXPECT_EQ(utf8.encoding, quizdeck::Encoding::Utf8);
    EXPECT_EQ(cp1252.encoding, quizdeck::Encoding::Windows1252);
    EXPECT_EQ(utf8.cards, cp1252.cards);
    EXPECT_EQ(utf8.cards, (std::vector<Card>{{"caf\xE9", "\x80" "5"}}));
}

// Naming the encoding turns off the fallback to Windows-1252. The count of 9 is the zero-based
// offset of the bad byte: two lines of three bytes each, then the three letters of "caf".
TEST(CardImport, ForcedUtf8OnWindowsBytesIsAProblemWithItsLine) {
    const auto result = quizdeck::import_cards("ok\nok\ncaf\xE9\n", InputFormat::Lines, quizdeck::Encoding::Utf8);
    EXPECT_EQ(summary(result.problems), (std::vector<Expected>{{3, ProblemKind::InvalidUtf8, 9}}));
}

// Inside quotes a doubled quote stands for one and a tab is data, not a separator. The second card
// side therefore keeps its tab, and the row still has two fields.
TEST(CardImport, AnkiExportKeepsQuotedTabsAndQuotes) {
    const auto result = quizdeck::import_cards("#separator:tab\n#html:false\n\"un \"\"mot\"\"\"\t\"a\tb\"\n",
                                               InputFormat::Tsv);
    ASSERT_TRUE(result.problems.empty());
    EXPECT_EQ(result.cards, (std::vector<Card>{{"un \"mot\"", "a\tb"}}));
}

// Letter case is ignored, and the extension needs its dot: a file named just "tsv" is read as
// lines, as is one with no extension.
TEST(CardImport, FormatFollowsTheExtension) {
    EXPECT_EQ(quizdeck::format_for_path("words.tsv"), InputFormat::Tsv);
    EXPECT_EQ(quizdeck::format_for_path("WORDS.CSV"), InputFormat::Csv);
    EXPECT_EQ(quizdeck::format_for_path("words.txt"), InputFormat::Lines);
    EXPECT_EQ(quizdeck::format_for_path("words"), InputFormat::Lines);
    EXPECT_EQ(quizdeck::format_for_path("tsv"), InputFormat::Lines);
}

// One call reports both faults of a side, the unconvertible character before the length: 15
// letters, a space and U+0141 make 17. The side is quoted in UTF-8, and the texts carry no line
// number. The later problems are built by hand with only the fields their message uses. For a
// wrong field count the separator also matters, since the advice on choosing columns is expected
// with a comma.
TEST(CardImport, MessagesQuoteTheSideAndNameWhatToFix) {
    std::vector<quizdeck::InputProblem> problems;
    EXPECT_FALSE(quizdeck::side_to_windows1252(U"Extraordinarily \u0141", 7, Side::Answer, problems));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(quizdeck::describe(problems[0]),
              "answer \"Extraordinarily \xC5\x81\" holds '\xC5\x81' (U+0141), which has no Windows-1252 form "
              "and cannot go on the calculator");
    EXPECT_EQ(quizdeck::describe(problems[1]), "answer \"Extraordinarily \xC5\x81\" is 17 characters long, more than 14");
    EXPECT_EQ(quizdeck::describe({.kind = ProblemKind::TooManyCards, .count = 251}),
              "251 cards, more than the 250 a deck holds; give --split to write them as several decks");
    EXPECT_EQ(quizdeck::describe({.kind = ProblemKind::WrongFieldCount, .count = 3, .separator = ','}),
              "row has 3 fields, a card needs exactly 2 (question, answer); give --fields 1,2 (or the columns that hold "
              "them) to take two");
}

}  // namespace

namespace {

// Runs of spaces: collapsed in other programs' exports, kept in the two
// formats dump writes, so that a dumped deck builds again byte for byte.
TEST(CardImport, SpacesCollapseInExportsButNotInWhatDumpWrites) {
    // The second and fourth cases are both passed as Tsv; the Anki header lines alone switch the
    // fourth to collapsing. Collapsing also trims the ends, so " a " becomes "a" in the exports
    // and keeps both spaces in the other two.
    const struct {
        quizdeck::InputFormat format;
        const char* text;
        Card card;
    } cases[] = {
        {quizdeck::InputFormat::Lines, "Answer   1\n a \n", {"Answer   1", " a "}},
        {quizdeck::InputFormat::Tsv, "Answer   1\t a \n", {"Answer   1", " a "}},
        {quizdeck::InputFormat::Csv, "Answer   1, a \n", {"Answer 1", "a"}},
        {quizdeck::InputFormat::Tsv, "#separator:tab\n#html:false\nParis  capitale\t a \n", {"Paris capitale", "a"}},
    };
    for (const auto& c : cases) {
        const auto imported = quizdeck::import_cards(c.text, c.format);
        ASSERT_TRUE(imported.problems.empty()) << c.text;
        EXPECT_EQ(imported.cards, std::vector<Card>{c.card}) << c.text;
    }
}

}  // namespace
