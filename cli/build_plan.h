// The first step of `quizdeck build` and `check`: the options as typed,
// checked together, become a plan, or a usage error told before anything is
// read or written.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/build_command.h"

namespace quizdeck {

// One input and where its deck goes.
struct PlannedInput {
    std::string path;    // as given; "-" is standard input
    std::string shown;   // how messages name it, control characters escaped
    std::string output;  // "-" is standard output
    // Why it is not read at all (its deck would replace it), told in turn.
    std::optional<std::string> refusal;
};

struct BuildPlan {
    std::vector<PlannedInput> inputs;
    ImportOptions options;                 // for every input; each gives its own path
    std::optional<std::string> name;       // the calculator name, Windows-1252
    std::optional<std::string> typed_name; // the same as the user typed it (UTF-8)
    std::optional<std::string> deck;       // Anki packages: the one deck to read, with its subdecks
    bool all_cards = false;                // Anki packages: every card of each note
    bool list_decks = false;
    std::optional<std::string> sheet;      // workbooks: the sheet to read, by name or the number of its tab
    bool list_sheets = false;
    bool split = false;
    bool write = true;
    bool quiet = false;
    platform::Durability durability = platform::Durability::FlushReplaced;
};

// What stops the whole command, each line for standard error.
struct BuildRefusal {
    std::vector<std::string> lines;
    int status = 0;  // kExitUsage, or kExitProblems for inputs that clash
};

// `output_is_terminal`: whether standard output is a terminal, where no deck goes.
std::variant<BuildPlan, BuildRefusal> plan_build(const BuildRequest& request, bool output_is_terminal);

}  // namespace quizdeck
