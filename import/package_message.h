// What the faces say about an Anki package as a whole: why it cannot be
// read, the notes that gave no card, and a package that gives none. UTF-8,
// each the text after "FILE: ". The command-line tool prints these; the
// windows show them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/package_reader.h"

namespace quizdeck {

// Why the package cannot be read, and what to do about it.
std::string describe(const PackageFailure& failure);

// "warning: N notes skipped: ..." for each kind of note that gave no card.
std::vector<std::string> skipped_notes_warnings(const PackageCards& found);

// Why there are no cards at all, when there are none; `where` names what was
// read ("the package", "deck \"Spanish\"").
std::optional<std::string> no_cards_reason(const PackageCards& found, const std::string& where);

}  // namespace quizdeck
