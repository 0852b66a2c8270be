// Lists typed one card a line, as students and teachers write them in a word
// processor or a notes app: "chat - cat" (a handout), "chat::cat" (Obsidian's
// spaced-repetition notes), "chat = cat", "chat: cat", a Markdown table
// "| chat | cat |", or a "Q: chat" line then its "A: cat" line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/card_sink.h"

namespace quizdeck {

struct CardLinePattern {
    enum class Kind { Separator, MarkdownTable, QuestionAnswerPairs };
    Kind kind = Kind::Separator;
    std::string separator;  // Separator: " - ", " – ", "::", " = " or ": "
    bool operator==(const CardLinePattern&) const = default;
};

// The separators looked for, in the order a line holding several is split by.
inline constexpr std::string_view kCardLineSeparators[] = {" - ", " \xE2\x80\x93 ", "::", " = ", ": "};

// The pattern most non-empty lines of `text` follow (more than half of them,
// and at least two): "Q:" and "A:" lines, Markdown table rows, or one of
// kCardLineSeparators (the one the most lines hold, the first listed on a
// tie). Nothing when no pattern is followed so widely.
std::optional<CardLinePattern> card_line_pattern(std::string_view text);

// How problems and notes name a pattern: its separator, "|" for a table,
// "Q:" for pairs.
std::string card_line_mark(const CardLinePattern& pattern);

// The cards of such a list. A line is split at the first separator, so an
// answer may hold it again; a table's rule (|---|---|) and the heading row
// above it are skipped, and each row needs two cells; a "Q:" line takes the
// "A:" line after it. Empty lines are skipped; a line that breaks the
// pattern is a problem with its line number. Empty lines, Markdown headings
// and Obsidian's tag lines (a line starting with #) are passed over, here and
// in card_line_pattern, and so is the front matter of a Markdown note (its
// properties between two "---" lines at the top).
void read_card_lines(std::string_view text, const CardLinePattern& pattern, CardSink& sink);

}  // namespace quizdeck
