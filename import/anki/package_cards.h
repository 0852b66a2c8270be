// The cards a package gives: one for each note, its first field the question
// and its second the answer, through the rules of HTML fields; by note id,
// the order in which Anki brings a deck's new cards by default. A problem's
// line is the note's place among all the package's notes (1 for the first).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "import/anki/package.h"
#include "import/card_import.h"

namespace quizdeck::anki {

struct PackageCards {
    ImportedCards imported;
    std::size_t notes = 0;      // the notes looked at: all, or those of the deck
    std::size_t one_field = 0;  // skipped: a note type of one field has no answer
    std::size_t empty = 0;      // skipped: both fields empty once the HTML is off
};

// Every note of the package, or only those with a card in deck `deck` (an
// index into package.decks).
PackageCards import_package(const Package& package, std::optional<std::size_t> deck, const ImportOptions& options);

// The index of the deck named exactly `name`, if there is one.
std::optional<std::size_t> find_deck(const Package& package, std::string_view name);

}  // namespace quizdeck::anki
