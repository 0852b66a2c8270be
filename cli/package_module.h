// The Anki package reader as a module of its own, which the program opens
// only when an input is a package: a text build never loads minizip, SQLite
// or zstd. Built from the same sources with the same compiler as the
// program, so the reader's C++ types cross as they are; an exception does
// not cross, it is told as an outcome and thrown again on the program's side.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/package_input.h"
#include "import/card_import.h"

namespace quizdeck {

enum class ModuleOutcome { Done, OutOfMemory, Failed };

struct PackageReaderModule {
    // Changed whenever a signature below changes: a module of another
    // build is refused.
    int interface_version;
    ModuleOutcome (*read_cards)(const std::string& path, const std::string& shown, const std::string* bytes,
                                const PackageChoice& choice, const ImportOptions& options,
                                std::FILE* err, std::optional<ImportedCards>& cards);
    ModuleOutcome (*list_decks)(const std::string& path, const std::string& shown, const std::string* bytes,
                                std::FILE* out, std::FILE* err, bool& listed);
};

inline constexpr int kPackageReaderInterface = 1;

// The one symbol the module exports.
inline constexpr const char* kPackageReaderEntry = "quizdeck_package_reader";

}  // namespace quizdeck
