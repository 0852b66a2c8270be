/*
 * Checks the two readers that turn decoded text into cards' raw material: one splits plain text
 * into lines, the other splits tab- or comma-separated text into rows of fields. Both suites are
 * driven by tables, and a single test body runs once for each entry. The delimited cases compare
 * line numbers as well as text, because problems are reported by line and a quoted field may span
 * several. Tab-separated and comma-separated cases share one body and differ in the dialect they
 * carry.
 */
#include <gtest/gtest.h>

#include "cli/delimited_reader.h"
#include "cli/line_reader.h"

namespace {

using quizdeck::DelimitedDialect;
using quizdeck::DelimitedField;
using quizdeck::DelimitedRow;
using quizdeck::ProblemKind;

// One input text and the lines expected from it; the label says which rule the entry stands for.
struct LinesCase {
    const char* what;
    std::u32string text;
    std::vector<std::u32string> lines;
};

class LinesFormat : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LinesFormat, SplitsLikeTheWindow) { EXPECT_EQ(quizdeck::read_lines(GetParam().text), GetParam().lines); }

// Dropping one final break turns "Q\nA\n\n" into Q, A and one empty line. A text of a single break
// is the exception: it gives no line, not an empty one. The generated names count from 0 because
// GoogleTest does not accept spaces in them, so an entry put in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesFormat,
    ::testing::Values(LinesCase{"empty text has no lines", U"", {}},
                      LinesCase{"LF breaks, final one dropped", U"Q\nA\n", {U"Q", U"A"}},
                      LinesCase{"CR LF breaks", U"Q\r\nA\r\n", {U"Q", U"A"}},
                      LinesCase{"lone CR breaks", U"Q\rA", {U"Q", U"A"}},
                      LinesCase{"no final break", U"Q\nA", {U"Q", U"A"}},
                      LinesCase{"only one final break is dropped", U"Q\nA\n\n", {U"Q", U"A", U""}},
                      LinesCase{"a lone break is no line at all", U"\n", {}},
                      LinesCase{"two breaks are two empty lines", U"\r\n\r\n", {U"", U""}},
                      LinesCase{"empty lines between", U"Q\n\nQ2\nA2", {U"Q", U"", U"Q2", U"A2"}},
                      LinesCase{"tabs and quotes are text", U"a\t\"b\"\nc", {U"a\t\"b\"", U"c"}}),
    [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

struct DelimitedCase {
    const char* what;
    DelimitedDialect dialect;
    std::u32string text;
    // Only the rows that should survive; a row with a quoting problem is missing here and listed
    // under problems.
    std::vector<DelimitedRow> rows;
    std::vector<std::pair<ProblemKind, std::size_t>> problems;  // kind, line
};

// The first number is the line where the row begins. Each field carries its own line too, which
// differs once a quoted field has crossed a line break.
DelimitedRow row(std::size_t line, std::vector<DelimitedField> fields) { return {line, std::move(fields)}; }

class DelimitedFormat : public ::testing::TestWithParam<DelimitedCase> {};

TEST_P(DelimitedFormat, ReadsRowsFieldsAndLines) {
    const auto& c = GetParam();
    const auto result = quizdeck::read_delimited(c.text, c.dialect);
    EXPECT_EQ(result.rows, c.rows) << c.what;
    // Problems are reduced to kind and line before comparing, so anything else they carry does not
    // affect the result.
    std::vector<std::pair<ProblemKind, std::size_t>> problems;
    for (const auto& p : result.problems) problems.emplace_back(p.kind, p.line);
    EXPECT_EQ(problems, c.problems) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Tsv, DelimitedFormat,
    ::testing::Values(
        DelimitedCase{"plain rows, Quizlet style", quizdeck::kTsv, U"a\tb\nc\td\n",
                      {row(1, {{U"a", 1}, {U"b", 1}}), row(2, {{U"c", 2}, {U"d", 2}})}, {}},
        DelimitedCase{"Anki header lines are skipped, line numbers still count them", quizdeck::kTsv,
                      U"#separator:tab\n#html:false\nq\ta\n", {row(3, {{U"q", 3}, {U"a", 3}})}, {}},
        DelimitedCase{"a # after the first row is card text", quizdeck::kTsv, U"q\ta\n#1\tone\n",
                      {row(1, {{U"q", 1}, {U"a", 1}}), row(2, {{U"#1", 2}, {U"one", 2}})}, {}},
        DelimitedCase{"quoted fields hold tabs, doubled quotes and line breaks", quizdeck::kTsv,
                      U"\"a\tb\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\tx\nlast\tone",
                      {row(1, {{U"a\tb", 1}, {U"say \"hi\"", 1}}), row(2, {{U"two\nlines", 2}, {U"x", 3}}),
                       row(4, {{U"last", 4}, {U"one", 4}})},
                      {}},
        DelimitedCase{"a quote inside an unquoted field is text", quizdeck::kTsv, U"5\" nail\tclou\r\n",
                      {row(1, {{U"5\" nail", 1}, {U"clou", 1}})}, {}},
        DelimitedCase{"empty lines are skipped, empty fields kept", quizdeck::kTsv, U"\n\t\n\r\na\t\n",
                      {row(2, {{U"", 2}, {U"", 2}}), row(4, {{U"a", 4}, {U"", 4}})}, {}},
        DelimitedCase{"one field and three fields are rows too", quizdeck::kTsv, U"a\nb\tc\td\n",
                      {row(1, {{U"a", 1}}), row(2, {{U"b", 2}, {U"c", 2}, {U"d", 2}})}, {}},
        DelimitedCase{"text after a closing quote spoils only its row", quizdeck::kTsv,
                      U"\"a\"b\tc\nd\te\n", {row(2, {{U"d", 2}, {U"e", 2}})},
                      {{ProblemKind::TextAfterClosingQuote, 1}}},
        DelimitedCase{"an unclosed quote runs to the end", quizdeck::kTsv, U"a\tb\nc\t\"d\ne\tf\n",
                      {row(1, {{U"a", 1}, {U"b", 1}})}, {{ProblemKind::UnterminatedQuote, 2}}}),
    [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

INSTANTIATE_TEST_SUITE_P(
    Csv, DelimitedFormat,
    ::testing::Values(
        DelimitedCase{"RFC 4180 rows with CR LF", quizdeck::kCsv, U"a,b\r\n\"c,d\",\"e\"\"f\"\r\n",
                      {row(1, {{U"a", 1}, {U"b", 1}}), row(2, {{U"c,d", 2}, {U"e\"f", 2}})}, {}},
        DelimitedCase{"tabs are text in CSV", quizdeck::kCsv, U"a\tb,c\n", {row(1, {{U"a\tb", 1}, {U"c", 1}})},
                      {}},
        DelimitedCase{"# lines are rows in CSV", quizdeck::kCsv, U"#q,a\n", {row(1, {{U"#q", 1}, {U"a", 1}})},
                      {}},
        DelimitedCase{"a quoted line break moves the line count on", quizdeck::kCsv, U"\"a\r\nb\",c\nd,e",
                      {row(1, {{U"a\r\nb", 1}, {U"c", 2}}), row(3, {{U"d", 3}, {U"e", 3}})}, {}}),
    [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

}  // namespace
