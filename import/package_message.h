// What the faces say about an Anki package as a whole: why it cannot be
// read, the notes that gave no card, and a package that gives none. UTF-8,
// each the text after "FILE: ". The command-line tool prints these; the
// windows show them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/anki/package.h"
#include "import/anki/package_cards.h"

namespace quizdeck {

// Why the package cannot be read, and what to do about it.
std::string describe(const anki::PackageError& error);

// "warning: N notes skipped: ..." for each kind of note that gave no card.
std::vector<std::string> skipped_notes_warnings(const anki::PackageCards& found);

// Why there are no cards at all, when there are none; `where` names what was
// read ("the package", "deck \"Spanish\"").
std::optional<std::string> no_cards_reason(const anki::PackageCards& found, const std::string& where);

}  // namespace quizdeck
