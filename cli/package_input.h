// Anki packages as inputs of `quizdeck build` and `check`: the notes become
// cards through the same side rules as card text, and every problem, note
// and warning is worded here.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/card_import.h"

namespace quizdeck {

// .apkg and .colpkg, in any case.
bool is_package_path(const std::string& path);

struct PackageOptions {
    std::optional<std::string> deck;  // exactly as Anki shows it: "Spanish::Verbs"
    bool split = false;               // more than one deck may be written
};

// Reads a package from `path`, or from `bytes` when given (standard input, or
// an input whose bytes showed a zip). Problems, warnings and errors go to
// `err` as "SHOWN: ..."; the cards are returned only when the package gives a
// deck (or, with `split`, decks).
std::optional<std::vector<Card>> read_package_cards(const std::string& path, const std::string& shown,
                                                    const std::string* bytes, const PackageOptions& options,
                                                    std::FILE* err);

// Prints the decks of a package, one a line: its note count, a tab, its name.
bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err);

}  // namespace quizdeck
