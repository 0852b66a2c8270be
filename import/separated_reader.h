// A list with its own separators, as Quizlet's export dialog writes it: a
// question, the separator between term and definition (a tab, a comma or
// any text such as " - "), its answer, then the separator between rows (a
// line break, a semicolon or any text). Nothing is quoted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "import/card_sink.h"

namespace quizdeck {

// Gives `sink` each row as a card, in order. A row is split at the first
// separator, so an answer may hold it again; a row without it is a problem.
// With a row separator other than a line break, the line breaks around each
// row are dropped. Empty rows are skipped.
void read_separated(std::string_view text, std::string_view separator,
                    const std::optional<std::string>& row_separator, CardSink& sink);

// Quizlet's default export pasted into a file: question TAB answer, one a
// line. A non-empty line without exactly one tab breaks the pattern and is a
// problem of its own; empty lines are skipped.
void read_tab_line_cards(std::string_view text, CardSink& sink);

}  // namespace quizdeck
