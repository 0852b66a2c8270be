// The module's side: the package reader of package_input.cpp behind the
// one entry the program looks up.
#include "cli/package_module.h"

#include <exception>
#include <new>

#include "cli/package_input.h"

namespace quizdeck {
namespace {

// bad_alloc has its own handler ahead of the catch-all, so that the program's side can throw it
// again as running out of memory rather than as a failed reader.
template <typename Read>
ModuleOutcome guarded(Read read) {
    try {
        read();
        return ModuleOutcome::Done;
    } catch (const std::bad_alloc&) {
        return ModuleOutcome::OutOfMemory;
    } catch (...) {
        return ModuleOutcome::Failed;
    }
}

ModuleOutcome read_cards(const std::string& path, const std::string& shown, const std::string* bytes,
                         const PackageChoice& choice, const ImportOptions& options, std::FILE* err,
                         std::optional<ImportedCards>& cards) {
    // Done says only that nothing was thrown: `cards` is empty when the reader told of problems on
    // `err`.
    return guarded([&] { cards = read_package_cards(path, shown, bytes, choice, options, err); });
}

ModuleOutcome list_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                         std::FILE* out, std::FILE* err, bool& listed) {
    return guarded([&] { listed = list_package_decks(path, shown, bytes, out, err); });
}

constexpr PackageReaderModule kModule{kPackageReaderInterface, read_cards, list_decks};

}  // namespace
}  // namespace quizdeck

// C linkage keeps the name unmangled, so it matches kPackageReaderEntry, by which the program
// finds it; change both together.
extern "C" __attribute__((visibility("default"))) const quizdeck::PackageReaderModule* quizdeck_package_reader() {
    return &quizdeck::kModule;
}
