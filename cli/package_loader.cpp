// The program's side of the package reader: the module is opened the first
// time an input is a package, from the folder the program was installed
// with (the same place relative to the program in a build tree).
#include <filesystem>
#include <new>
#include <stdexcept>

#include "cli/package_input.h"
#include "cli/package_module.h"
#include "cli/standard_output.h"
#include "platform/file_channels.h"
#include "platform/loadable_module.h"

namespace quizdeck {
namespace {

std::filesystem::path module_path() {
    try {
        return platform::program_folder() / QUIZDECK_PACKAGE_MODULE_FROM_PROGRAM;
    } catch (const platform::FileError&) {
        return QUIZDECK_PACKAGE_MODULE_FROM_PROGRAM;
    }
}

// The module, or nullptr with the reason printed as "SHOWN: ...".
const PackageReaderModule* package_reader(const std::string& shown, std::FILE* err) {
    static const PackageReaderModule* module = nullptr;
    static std::string failure;
    if (module) return module;
    if (failure.empty()) {
        const std::filesystem::path path = module_path();
        using Entry = const PackageReaderModule* (*)();
        if (void* symbol = platform::symbol_of_module(path, kPackageReaderEntry, failure)) {
            const PackageReaderModule* found = reinterpret_cast<Entry>(symbol)();
            if (found && found->interface_version == kPackageReaderInterface) return module = found;
            failure = path.string() + " is of another build of quizdeck";
        }
    }
    print(err, shown + ": cannot read Anki packages: quizdeck's package reader is missing or broken (" + failure +
                   "); reinstall quizdeck");
    return nullptr;
}

void rethrow(ModuleOutcome outcome) {
    if (outcome == ModuleOutcome::OutOfMemory) throw std::bad_alloc();
    if (outcome == ModuleOutcome::Failed) throw std::runtime_error("the Anki package reader failed");
}

}  // namespace

std::optional<ImportedCards> read_package_cards(const std::string& path, const std::string& shown,
                                                const std::string* bytes, const PackageChoice& choice,
                                                const ImportOptions& options, std::FILE* err) {
    const PackageReaderModule* module = package_reader(shown, err);
    if (!module) return std::nullopt;
    std::optional<ImportedCards> cards;
    rethrow(module->read_cards(path, shown, bytes, choice, options, err, cards));
    return cards;
}

bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err) {
    const PackageReaderModule* module = package_reader(shown, err);
    if (!module) return false;
    bool listed = false;
    rethrow(module->list_decks(path, shown, bytes, out, err, listed));
    return listed;
}

}  // namespace quizdeck
