// The middle of `quizdeck build` and `check`: an input's bytes or package,
// then its cards, every problem worded on standard error.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/build_plan.h"
#include "import/card_import.h"

namespace quizdeck {

// What an input holds, as far as its first bytes and its name tell.
struct CardSource {
    bool package = false;     // an Anki package; otherwise card text
    bool from_file = false;   // a package read from its file, its media never in memory
    std::string bytes;        // the input, unless read from its file
};

// Reads the input, or says on `err` why it cannot be read as asked.
std::optional<CardSource> read_source(const BuildPlan& plan, const PlannedInput& input, std::FILE* err);

// The cards of a source; nothing when it has problems, each told on `err`.
std::optional<ImportedCards> cards_from(const BuildPlan& plan, const PlannedInput& input, CardSource source,
                                        std::FILE* err);

// --list-decks: a package's decks on `out`.
bool list_decks(const BuildPlan& plan, const PlannedInput& input, const CardSource& source, std::FILE* out,
                std::FILE* err);

// Where a problem is said to be: "FILE:LINE: " in card text, "FILE: note N: "
// in a package, whose card count stands on its own.
enum class ProblemPlace { Line, Note };

// Prints the notes, then the problems: the first kMaxProblemsListed, the
// rest counted in one line. `too_many_hint` follows a count past the limit.
// Returns whether there were no problems.
bool report_problems(const std::string& shown, const ImportedCards& imported, ProblemPlace place, std::FILE* err,
                     const std::string& too_many_hint = {});

}  // namespace quizdeck
