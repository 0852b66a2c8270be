// Anki packages as inputs of `quizdeck build` and `check`: the notes become
// cards through the same side rules as card text, and every problem, note
// and warning is worded here. The same header serves a build without
// packages, whose stub finds none.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "import/card_import.h"
#include "import/input_file.h"

namespace quizdeck {

// A build without Anki packages (import/input_file.h: kReadsAnkiPackages)
// links package_input_stub.cpp instead: no package is ever found there.

// .apkg and .colpkg, in any case: read from the file itself.
bool is_package_path(const std::string& path);

// Bytes that are a zip, as every package is.
bool looks_like_package(std::string_view bytes);

// Which cards of a package.
struct PackageChoice {
    std::optional<std::string> deck;  // only the cards of that deck and its subdecks, named as in Anki
    bool all_cards = false;           // every card of each note, not only its first
};

// Reads a package from `path`, or from `bytes` when given (standard input,
// or an input whose bytes showed a zip); options.fields, when given, names
// the question's and the answer's note field in place of the templates. Problems, notes and errors go to
// `err` as "SHOWN: ..."; the cards are returned only when there is no problem.
std::optional<ImportedCards> read_package_cards(const std::string& path, const std::string& shown,
                                                const std::string* bytes, const PackageChoice& choice,
                                                const ImportOptions& options, std::FILE* err);

// Prints the decks of a package that hold notes, one a line: the note
// count, a tab, the name.
bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err);

}  // namespace quizdeck
