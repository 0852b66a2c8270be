// `quizdeck build` and `quizdeck check`: every input read, checked and, for
// build, written as a deck; problems go to `err`, one per line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "import/card_import.h"
#include "platform/atomic_file.h"

namespace CLI {
class App;
}

namespace quizdeck {

class AddedOptions;

struct BuildRequest {
    std::vector<std::string> inputs;     // "-" is standard input
    std::optional<std::string> output;   // only with one input; "-" is standard output
    std::optional<std::string> name;     // only with one input; UTF-8 as typed
    std::optional<InputFormat> format;   // default: from each input's content and extension
    std::optional<Encoding> encoding;    // default: detected for each input
    std::optional<std::string> separator;      // a list with its own separators (UTF-8)
    std::optional<std::string> row_separator;
    std::optional<std::string> fields;   // "Q,A": the question's and the answer's column or field, by number or name
    bool html = false;                   // fields are HTML
    bool keep_signs = false;             // keep typographic signs as typed
    bool split = false;                  // more than 250 cards: several decks
    bool write = true;                   // false: check only, report the card counts
    std::optional<std::string> deck;     // Anki packages: the one deck to read
    bool all_cards = false;              // Anki packages: every card of each note, not one a note
    bool list_decks = false;             // Anki packages: print their decks, build nothing
    std::optional<std::string> sheet;    // workbooks: the sheet to read, by name or number
    bool list_sheets = false;            // workbooks: print their sheets, build nothing
    bool quiet = false;                  // true: no "wrote ..." line per deck
    platform::Durability durability = platform::Durability::FlushReplaced;
};

// Problems listed for one input; the rest are counted in one line.
inline constexpr std::size_t kMaxProblemsListed = 100;

// The commands and their options, filling `request` as the command line is
// read (`write` true for build, false for check).
// With AddedOptions::none(), only the command's name and summary: enough for
// the help page and the messages of a run of another command.
CLI::App* add_build_command(CLI::App& app, BuildRequest& request, const AddedOptions& options);
CLI::App* add_check_command(CLI::App& app, BuildRequest& request, const AddedOptions& options);

// Returns the exit status. Usage errors (several inputs with -o or -n, a name
// too long) are reported before anything is read.
int run_build(const BuildRequest& request, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
