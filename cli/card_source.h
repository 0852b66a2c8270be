// The middle of `quizdeck build` and `check`: an input opened as cards,
// every problem worded on standard error.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/build_plan.h"
#include "import/card_import.h"

namespace quizdeck {

// The cards of an input; nothing when it cannot be read or has problems,
// each told on `err`.
std::optional<ImportedCards> cards_from(const BuildPlan& plan, const PlannedInput& input, std::FILE* err);

// --list-decks: a package's decks on `out`, one a line: the note count, a
// tab, the name.
bool list_decks(const BuildPlan& plan, const PlannedInput& input, std::FILE* out, std::FILE* err);

// --list-sheets: a workbook's sheets on `out`, one a line: the card count, a
// tab, the name.
bool list_sheets(const BuildPlan& plan, const PlannedInput& input, std::FILE* out, std::FILE* err);

// Where a problem is said to be: "FILE:LINE: " in card text ("FILE:Sheet1!B7: "
// for a workbook's cell), "FILE: note N: " in a package, whose card count
// stands on its own.
enum class ProblemPlace { Line, Note };

// Prints the notes, then the problems: the first kMaxProblemsListed, the
// rest counted in one line. `too_many_hint` follows a count past the limit.
// Returns whether there were no problems.
bool report_problems(const std::string& shown, const ImportedCards& imported, ProblemPlace place, std::FILE* err,
                     const std::string& too_many_hint = {});

}  // namespace quizdeck
