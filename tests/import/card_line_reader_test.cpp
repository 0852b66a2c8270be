// Lists typed one card a line: which pattern a list follows, and the lines
// that break it.
#include <gtest/gtest.h>

#include "import/card_import.h"

namespace {

using quizdeck::Card;
using quizdeck::ProblemKind;
using quizdeck::ReadAs;

// One typed list with the result expected of its import. The name becomes the test's suffix
// unchanged, so it can hold only letters, digits and underscores.
struct LineListCase {
    const char* name;
    const char* text;
    ReadAs read_as;
    std::vector<Card> cards;
    // Pairs of a kind and a line number counted from 1. The empty default lets lists that read
    // well leave it out.
    std::vector<std::pair<ProblemKind, std::size_t>> problems{};
};

class LineLists : public ::testing::TestWithParam<LineListCase> {};

TEST_P(LineLists, GiveTheirCardsOrNameTheLinesThatBreakThePattern) {
    const auto& c = GetParam();
    const auto imported = quizdeck::import_cards(c.text, quizdeck::ImportOptions{});
    std::vector<std::pair<ProblemKind, std::size_t>> problems;
    // Only the kind and the line are copied, so a failure does not depend on anything else a
    // problem holds.
    for (const auto& p : imported.problems) problems.emplace_back(p.kind, p.line);
    EXPECT_EQ(imported.read_as, c.read_as);
    EXPECT_EQ(problems, c.problems);
    // Rows that expect problems leave their cards empty, and whatever was imported for them goes
    // unchecked.
    if (c.problems.empty()) {
        EXPECT_EQ(imported.cards, c.cards);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, LineLists,
    ::testing::Values(
        LineListCase{"pairs_of_plain_lines_stay_lines", "chat\ncat\nchien\ndog\n", ReadAs::Lines,
                     {{"chat", "cat"}, {"chien", "dog"}}},
        LineListCase{"half_the_lines_holding_a_separator_stay_lines", "Pays: France\nParis\nPays: Italie\nRome\n",
                     ReadAs::Lines, {{"Pays: France", "Paris"}, {"Pays: Italie", "Rome"}}},
        LineListCase{"one_line_with_a_separator_is_no_list", "chat - cat\n", ReadAs::Lines, {},
                     {{ProblemKind::QuestionWithoutAnswer, 1}}},
        LineListCase{"the_separator_most_lines_hold_wins", "a = b - c\nd = e\nf = g\n", ReadAs::CardLines,
                     {{"a", "b - c"}, {"d", "e"}, {"f", "g"}}},
        LineListCase{"table_without_a_rule_keeps_its_first_row", "| chat | cat |\n| chien | dog |\n", ReadAs::CardLines,
                     {{"chat", "cat"}, {"chien", "dog"}}},
        LineListCase{"table_row_of_three_cells", "| a | b |\n|---|:-:|\n| chat | cat |\n| chien | dog | x |\n",
                     ReadAs::CardLines, {}, {{ProblemKind::BreaksCardLines, 4}}},
        LineListCase{"question_without_its_answer", "Q: chat\nA: cat\nQ: chien\nQ: cheval\nA: horse\n",
                     ReadAs::CardLines, {}, {{ProblemKind::BreaksCardLines, 3}}},
        LineListCase{"answer_without_its_question", "q: chat\na: cat\na: dog\n", ReadAs::CardLines, {},
                     {{ProblemKind::BreaksCardLines, 3}}},
        LineListCase{"empty_answer_after_the_separator", "chat - \nchien - dog\n", ReadAs::CardLines,
                     {{"chat", ""}, {"chien", "dog"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
