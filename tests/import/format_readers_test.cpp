/*
 * Runs the text readers over literal inputs and compares everything they return, line numbers
 * included, with what each case expects. One table drives read_lines and count_lines, three more
 * drive read_delimited with different dialects, and the last drives read_separated, which hands
 * its cards to a sink instead of returning them. A case is a plain struct whose description is
 * turned into the test's name by testing_support::test_name, so within one table the descriptions
 * must still differ after that conversion. Line numbers count from 1.
 */
#include <gtest/gtest.h>

#include "import/delimited_reader.h"
#include "import/line_reader.h"
#include "import/separated_reader.h"
#include "tests/support/test_name.h"

#include <optional>
#include <tuple>

namespace {

using quizdeck::DelimitedDialect;
using quizdeck::DelimitedField;
using quizdeck::DelimitedRow;
using quizdeck::ProblemKind;

struct LinesCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
};

class LinesFormat : public ::testing::TestWithParam<LinesCase> {};

// Both functions are held to the same expected list, so count_lines can't drift from read_lines
// over a final break or an empty line.
TEST_P(LinesFormat, SplitsLikeTheWindow) {
    EXPECT_EQ(quizdeck::read_lines(GetParam().text), GetParam().lines);
    EXPECT_EQ(quizdeck::count_lines(GetParam().text), GetParam().lines.size());
}

// The cases agree on one rule: drop one final break, then split what is left, where empty text
// gives no lines. "\n" becomes "" and so has no lines. "\r\n\r\n" becomes "\r\n", which separates
// two empty lines. "Q\nA\n\n" keeps one break after A and so ends with an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesFormat,
    ::testing::Values(LinesCase{"empty text has no lines", "", {}},
                      LinesCase{"LF breaks, final one dropped", "Q\nA\n", {"Q", "A"}},
                      LinesCase{"CR LF breaks", "Q\r\nA\r\n", {"Q", "A"}},
                      LinesCase{"lone CR breaks", "Q\rA", {"Q", "A"}},
                      LinesCase{"no final break", "Q\nA", {"Q", "A"}},
                      LinesCase{"only one final break is dropped", "Q\nA\n\n", {"Q", "A", ""}},
                      LinesCase{"a lone break is no line at all", "\n", {}},
                      LinesCase{"two breaks are two empty lines", "\r\n\r\n", {"", ""}},
                      LinesCase{"empty lines between", "Q\n\nQ2\nA2", {"Q", "", "Q2", "A2"}},
                      LinesCase{"tabs and quotes are text", "a\t\"b\"\nc", {"a\t\"b\"", "c"}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

struct DelimitedCase {
    const char* what;
    DelimitedDialect dialect;
    std::string text;
    std::vector<DelimitedRow> rows;
    std::vector<std::pair<ProblemKind, std::size_t>> problems;  // kind, line
};

// Builds an expected row whose field count equals the number of fields listed. The size is taken
// before the return because a braced list is evaluated left to right: by the third value the
// vector has already been moved from.
DelimitedRow row(std::size_t line, std::vector<DelimitedField> fields) {
    const std::size_t count = fields.size();
    return {line, std::move(fields), count};
}

class DelimitedFormat : public ::testing::TestWithParam<DelimitedCase> {};

TEST_P(DelimitedFormat, ReadsRowsFieldsAndLines) {
    const auto& c = GetParam();
    const auto result = quizdeck::read_delimited(c.text, c.dialect);
    EXPECT_EQ(result.rows, c.rows) << c.what;
    std::vector<std::pair<ProblemKind, std::size_t>> problems;
    // Only the kind and line of a problem are compared, so a case need not spell out its other
    // members.
    for (const auto& p : result.problems) problems.emplace_back(p.kind, p.line);
    EXPECT_EQ(problems, c.problems) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Tsv, DelimitedFormat,
    ::testing::Values(
        DelimitedCase{"plain rows, Quizlet style", quizdeck::kTsv, "a\tb\nc\td\n",
                      {row(1, {{"a", 1}, {"b", 1}}), row(2, {{"c", 2}, {"d", 2}})}, {}},
        DelimitedCase{"Anki header lines are skipped, line numbers still count them", quizdeck::kTsv,
                      "#separator:tab\n#html:false\nq\ta\n", {row(3, {{"q", 3}, {"a", 3}})}, {}},
        DelimitedCase{"a # after the first row is card text", quizdeck::kTsv, "q\ta\n#1\tone\n",
                      {row(1, {{"q", 1}, {"a", 1}}), row(2, {{"#1", 2}, {"one", 2}})}, {}},
        DelimitedCase{"quoted fields hold tabs, doubled quotes and line breaks", quizdeck::kTsv,
                      "\"a\tb\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\tx\nlast\tone",
                      {row(1, {{"a\tb", 1}, {"say \"hi\"", 1}}), row(2, {{"two\nlines", 2}, {"x", 3}}),
                       row(4, {{"last", 4}, {"one", 4}})},
                      {}},
        DelimitedCase{"a quote inside an unquoted field is text", quizdeck::kTsv, "5\" nail\tclou\r\n",
                      {row(1, {{"5\" nail", 1}, {"clou", 1}})}, {}},
        DelimitedCase{"empty lines are skipped, empty fields kept", quizdeck::kTsv, "\n\t\n\r\na\t\n",
                      {row(2, {{"", 2}, {"", 2}}), row(4, {{"a", 4}, {"", 4}})}, {}},
        DelimitedCase{"one field and three fields are rows too", quizdeck::kTsv, "a\nb\tc\td\n",
                      {row(1, {{"a", 1}}), row(2, {{"b", 2}, {"c", 2}, {"d", 2}})}, {}},
        DelimitedCase{"text after a closing quote spoils only its row", quizdeck::kTsv,
                      "\"a\"b\tc\nd\te\n", {row(2, {{"d", 2}, {"e", 2}})},
                      {{ProblemKind::TextAfterClosingQuote, 1}}},
        DelimitedCase{"an unclosed quote runs to the end", quizdeck::kTsv, "a\tb\nc\t\"d\ne\tf\n",
                      {row(1, {{"a", 1}, {"b", 1}})}, {{ProblemKind::UnterminatedQuote, 2}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// With Comments an unquoted # line is skipped even after the first row, unlike kTsv, where such a
// line is then card text.
const DelimitedDialect kAnkiSemicolon{";", quizdeck::HashLines::Comments};
const DelimitedDialect kTwoByteSeparator{"\xC2\xA7", quizdeck::HashLines::Text};

// The two-byte separator is written as two adjacent literals because a hex escape takes in every
// hex digit after it: the b would otherwise become part of \xA7. The separator at the end of that
// line opens a third, empty field.
INSTANTIATE_TEST_SUITE_P(
    Anki, DelimitedFormat,
    ::testing::Values(
        DelimitedCase{"comments anywhere, a quoted # is text", kAnkiSemicolon, "#c\na;b\n# note\n\"#2\";c\n",
                      {row(2, {{"a", 2}, {"b", 2}}), row(4, {{"#2", 4}, {"c", 4}})}, {}},
        DelimitedCase{"a separator of two bytes", kTwoByteSeparator, "a\xC2\xA7" "b\xC2\xA7\n",
                      {row(1, {{"a", 1}, {"b", 1}, {"", 1}})}, {}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Csv, DelimitedFormat,
    ::testing::Values(
        DelimitedCase{"RFC 4180 rows with CR LF", quizdeck::kCsv, "a,b\r\n\"c,d\",\"e\"\"f\"\r\n",
                      {row(1, {{"a", 1}, {"b", 1}}), row(2, {{"c,d", 2}, {"e\"f", 2}})}, {}},
        DelimitedCase{"tabs are text in CSV", quizdeck::kCsv, "a\tb,c\n", {row(1, {{"a\tb", 1}, {"c", 1}})},
                      {}},
        DelimitedCase{"# lines are rows in CSV", quizdeck::kCsv, "#q,a\n", {row(1, {{"#q", 1}, {"a", 1}})},
                      {}},
        DelimitedCase{"a quoted line break moves the line count on", quizdeck::kCsv, "\"a\r\nb\",c\nd,e",
                      {row(1, {{"a\r\nb", 1}, {"c", 2}}), row(3, {{"d", 3}, {"e", 3}})}, {}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace

namespace {

struct SeparatedCase {
    const char* what;
    std::string text, separator;
    // With nullopt, rows end at line breaks, CR LF included.
    std::optional<std::string> row_separator;
    // Each tuple is question line, question, answer line, answer, in the order in which card()
    // receives them.
    std::vector<std::tuple<std::size_t, std::string, std::size_t, std::string>> rows;  // lines and sides
};

class SeparatedFormat : public ::testing::TestWithParam<SeparatedCase> {};

TEST_P(SeparatedFormat, SplitsEachRowAtItsFirstSeparator) {
    const auto& c = GetParam();
    // The sink copies both views into strings, so the comparison after the read doesn't depend on
    // how long the viewed text lives.
    struct Rows final : quizdeck::CardSink {
        std::vector<std::tuple<std::size_t, std::string, std::size_t, std::string>> rows;
        void card(std::size_t question_line, std::string_view question, std::size_t answer_line,
                  std::string_view answer) override {
            rows.emplace_back(question_line, std::string(question), answer_line, std::string(answer));
        }
        // These inputs are all well formed, so a reported problem fails the test; the read still
        // goes on and the rows are compared as well.
        void problem(quizdeck::InputProblem&&) override { ADD_FAILURE() << "no problem expected"; }
    } sink;
    quizdeck::read_separated(c.text, c.separator, c.row_separator, sink);
    EXPECT_EQ(sink.rows, c.rows) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Quizlet, SeparatedFormat,
    ::testing::Values(
        SeparatedCase{"tab and line breaks, CR LF too", "a\tb\r\nc\td\n", "\t", std::nullopt,
                      {{1, "a", 1, "b"}, {2, "c", 2, "d"}}},
        SeparatedCase{"the first separator splits, quotes are text", "\"a\" - b - c\n", " - ", std::nullopt,
                      {{1, "\"a\"", 1, "b - c"}}},
        SeparatedCase{"rows on one line, a trailing row separator", "a,b;c,d;", ",", ";",
                      {{1, "a", 1, "b"}, {1, "c", 1, "d"}}},
        SeparatedCase{"rows on lines of their own keep their line numbers", "a,b;\r\nc,d;\n\ne,f", ",", ";",
                      {{1, "a", 1, "b"}, {2, "c", 2, "d"}, {4, "e", 4, "f"}}},
        SeparatedCase{"a row separator of several characters", "a = b\n\nc = d\n\n", " = ", "\n\n",
                      {{1, "a", 1, "b"}, {3, "c", 3, "d"}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
