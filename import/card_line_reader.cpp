#include "import/card_line_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "import/card_sides.h"
#include "import/line_reader.h"
#include "text/ascii.h"

namespace quizdeck {
namespace {

constexpr std::size_t kSeparators = std::size(kCardLineSeparators);

// The pattern is decided on the first lines, as a CSV file's separator is:
// a large file of question and answer lines is not read twice.
constexpr std::size_t kSampleLines = 1000;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// An empty line, a Markdown heading ("# Vocabulary") or an Obsidian tag
// line ("#flashcards"): no card, and no part of the pattern.
bool passed_over(std::string_view line) {
    line = trimmed(line);
    return line.empty() || line.starts_with('#');
}

// The lines of a Markdown file's front matter, "---" lines and the
// properties between them, as Obsidian writes a note's tags; 0 without one.
std::size_t front_matter_lines(std::string_view text) {
    std::size_t end = 0;
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        if (trimmed(line) != "---") return n <= 1 ? false : true;
        if (n > 1) end = n;
        return n == 1;
    });
    return end;
}

bool is_table_row(std::string_view line) { return trimmed(line).starts_with('|'); }

// The cells of a table row: between its pipes, each trimmed.
std::vector<std::string_view> cells_of(std::string_view row) {
    row = trimmed(row);
    row.remove_prefix(1);
    if (row.ends_with('|')) row.remove_suffix(1);
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t bar = row.find('|');
        cells.push_back(trimmed(row.substr(0, bar)));
        if (bar == std::string_view::npos) return cells;
        row.remove_prefix(bar + 1);
    }
}

// |---|:--:|: a table's rule under its heading.
bool is_rule(std::string_view row) {
    const auto cells = cells_of(row);
    return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
        if (cell.starts_with(':')) cell.remove_prefix(1);
        if (cell.ends_with(':')) cell.remove_suffix(1);
        return !cell.empty() && cell.find_first_not_of('-') == std::string_view::npos;
    });
}

// "Q:" or "A:" (either case, "Q :" as French writes it) and what follows, or nothing.
std::optional<std::string_view> after_mark(std::string_view line, char mark) {
    line = trimmed(line);
    if (line.empty() || text::ascii_upper(line[0]) != mark) return std::nullopt;
    std::size_t colon = 1;
    while (colon < line.size() && (line[colon] == ' ' || line[colon] == '\t')) ++colon;
    if (colon == line.size() || line[colon] != ':') return std::nullopt;
    return trimmed(line.substr(colon + 1));
}

// A sampled line of card_line_pattern: where it is in the text.
struct SampledLine {
    std::size_t start, end;
};

// How many of `sampled` hold `separator`. It is looked for through the whole
// text at memchr's speed, by its first byte that is no space: a list's lines
// are sampled one by one, but looking for five separators in each line, one
// line at a time, would cost more than reading the lines.
std::size_t lines_holding(std::string_view text, const std::vector<SampledLine>& sampled, std::string_view separator) {
    const std::size_t anchor = separator.find_first_not_of(' ');
    std::size_t count = 0, from = anchor;
    auto line = sampled.begin();
    while (line != sampled.end()) {
        const std::size_t found = text.find(separator[anchor], std::max(from, line->start + anchor));
        if (found == std::string_view::npos) break;
        const std::size_t at = found - anchor;
        while (line != sampled.end() && line->end < at + separator.size()) ++line;
        if (line == sampled.end()) break;
        if (at >= line->start && text.substr(at, separator.size()) == separator) {
            ++count;
            ++line;  // a line counts once
            continue;
        }
        from = found + 1;
    }
    return count;
}

}  // namespace

std::string card_line_mark(const CardLinePattern& pattern) {
    switch (pattern.kind) {
    case CardLinePattern::Kind::Separator: return pattern.separator;
    case CardLinePattern::Kind::MarkdownTable: return "|";
    case CardLinePattern::Kind::QuestionAnswerPairs: return "Q:";
    }
    return {};
}

std::optional<CardLinePattern> card_line_pattern(std::string_view text) {
    // A line follows no pattern without a byte of one: ':' of "Q:" and "A:",
    // '|' of a table row, or a separator's byte that is no space. A list
    // without any of them, as most plain lists are, is told at memchr's speed.
    const auto holds = [text](char c) { return text.find(c) != std::string_view::npos; };
    if (!holds(':') && !holds('|') && std::none_of(std::begin(kCardLineSeparators), std::end(kCardLineSeparators),
                                                   [&](std::string_view s) { return holds(s[s.find_first_not_of(' ')]); })) {
        return std::nullopt;
    }
    std::size_t lines = 0, marked = 0, questions = 0, answers = 0, rows = 0;
    std::vector<SampledLine> sampled;
    const std::size_t front_matter = front_matter_lines(text);
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        const std::string_view held = trimmed(line);
        if (n <= front_matter || passed_over(held)) return true;
        if (++lines > kSampleLines) {
            --lines;
            return false;
        }
        const auto start = static_cast<std::size_t>(line.data() - text.data());
        sampled.push_back({start, start + line.size()});
        const char first = text::ascii_upper(held.front());
        if (first == 'Q' && after_mark(held, 'Q')) ++questions;
        if (first == 'A' && after_mark(held, 'A')) ++answers;
        if (is_table_row(held)) ++rows;
        return true;
    });
    std::array<std::size_t, kSeparators> holding{};
    for (std::size_t i = 0; i < kSeparators; ++i) holding[i] = lines_holding(text, sampled, kCardLineSeparators[i]);
    marked = questions + answers;
    const auto most = [&](std::size_t n) { return n >= 2 && 2 * n > lines; };
    if (questions > 0 && answers > 0 && most(marked)) return CardLinePattern{CardLinePattern::Kind::QuestionAnswerPairs, ""};
    if (most(rows)) return CardLinePattern{CardLinePattern::Kind::MarkdownTable, ""};
    const auto widest = std::max_element(holding.begin(), holding.end());  // the first of the most held
    if (most(*widest)) {
        return CardLinePattern{CardLinePattern::Kind::Separator,
                               std::string(kCardLineSeparators[static_cast<std::size_t>(widest - holding.begin())])};
    }
    return std::nullopt;
}

void read_card_lines(std::string_view text, const CardLinePattern& pattern, CardSink& sink) {
    using Kind = CardLinePattern::Kind;
    const auto broken = [mark = card_line_mark(pattern)](std::size_t line) {
        return InputProblem{.kind = ProblemKind::BreaksCardLines, .line = line, .pattern = mark};
    };
    std::size_t question_line = 0;  // QuestionAnswerPairs: a "Q:" line waiting for its answer
    std::string_view question;
    std::size_t previous_row = 0;   // MarkdownTable: the row before, which a rule makes the heading
    bool previous_row_is_card = false;
    std::string_view previous_question, previous_answer;
    const auto give_previous_row = [&] {
        if (previous_row_is_card) sink.card(previous_row, previous_question, previous_row, previous_answer);
        previous_row_is_card = false;
    };
    const std::size_t front_matter = front_matter_lines(text);
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        if (n <= front_matter || passed_over(line)) return;
        switch (pattern.kind) {
        case Kind::Separator: {
            const std::size_t at = line.find(pattern.separator);
            if (at == std::string_view::npos) {
                sink.problem(broken(n));
                return;
            }
            sink.card(n, trimmed(line.substr(0, at)), n, trimmed(line.substr(at + pattern.separator.size())));
            return;
        }
        case Kind::MarkdownTable: {
            if (is_table_row(line) && is_rule(line) && previous_row == n - 1) {
                previous_row_is_card = false;  // the heading
                return;
            }
            give_previous_row();
            if (!is_table_row(line) || cells_of(line).size() != 2) {
                sink.problem(broken(n));
                return;
            }
            const auto cells = cells_of(line);
            previous_row = n;
            previous_row_is_card = true;
            previous_question = cells[0];
            previous_answer = cells[1];
            return;
        }
        case Kind::QuestionAnswerPairs:
            if (const auto asked = after_mark(line, 'Q')) {
                if (question_line) sink.problem(broken(question_line));
                question_line = n;
                question = *asked;
            } else if (const auto answer = after_mark(line, 'A'); answer && question_line) {
                sink.card(question_line, question, n, *answer);
                question_line = 0;
            } else {
                sink.problem(broken(n));
            }
            return;
        }
    });
    give_previous_row();
    if (question_line) sink.problem(broken(question_line));
}

}  // namespace quizdeck
