// A build of quizdeck without Anki packages (-DQUIZDECK_ANKI_PACKAGES=OFF):
// no input is ever taken for a package, so the readers are never called.
#include "cli/package_input.h"

namespace quizdeck {

bool is_package_path(const std::string&) { return false; }

bool looks_like_package(std::string_view) { return false; }

std::optional<ImportedCards> read_package_cards(const std::string&, const std::string&, const std::string*,
                                                const PackageChoice&, const ImportOptions&,
                                                std::FILE*) {
    return std::nullopt;
}

bool list_package_decks(const std::string&, const std::string&, const std::string*, std::FILE*, std::FILE*) {
    return false;
}

}  // namespace quizdeck
