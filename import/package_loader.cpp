// The program's side of the package reader module: opened the first time
// an input is a package, from the folder the program was installed with (the
// same place relative to the program in a build tree), found from the
// program's own location, or else at the installed path: never relative to
// the folder the user works in.
#include <filesystem>
#include <new>
#include <stdexcept>

#include "import/package_module.h"
#include "platform/file_channels.h"
#include "platform/loadable_module.h"

namespace quizdeck {
namespace {

std::filesystem::path module_path() {
    try {
        return platform::program_folder() / QUIZDECK_PACKAGE_MODULE_FROM_PROGRAM;
    } catch (const platform::FileError&) {
        // No /proc, as in a chroot or a sandbox.
        return QUIZDECK_PACKAGE_MODULE_INSTALLED;
    }
}

// The module, or nullptr with the reason in `failure`.
const PackageReaderModule* package_reader(std::string& failure) {
    static const PackageReaderModule* module = nullptr;
    static std::string failed;
    if (!module && failed.empty()) {
        const std::filesystem::path path = module_path();
        using Entry = const PackageReaderModule* (*)();
        std::string why;
        if (void* symbol = platform::symbol_of_module(path, kPackageReaderEntry, why)) {
            module = reinterpret_cast<Entry>(symbol)();
            if (!module) failed = path.string() + " gives no reader";
        } else {
            // No entry of this build's name: the module is of another build.
            failed = why.ends_with(kPackageReaderEntry) ? path.string() + " is of another build of quizdeck" : why;
        }
    }
    failure = failed;
    return module;
}

}  // namespace

PackageRead read_package_input(const PackageRequest& request) {
    PackageRead read;
    const PackageReaderModule* module = package_reader(read.no_reader);
    if (!module) {
        read.outcome = PackageRead::Outcome::NoReader;
        return read;
    }
    const ModuleOutcome outcome = module->read(request, read);
    if (outcome == ModuleOutcome::OutOfMemory) throw std::bad_alloc();
    if (outcome == ModuleOutcome::Failed) throw std::runtime_error("the Anki package reader failed");
    return read;
}

WorkbookRead read_workbook_input(const WorkbookRequest& request) {
    WorkbookRead read;
    const PackageReaderModule* module = package_reader(read.no_reader);
    if (!module) {
        read.outcome = WorkbookRead::Outcome::NoReader;
        return read;
    }
    const ModuleOutcome outcome = module->read_workbook(request, read);
    if (outcome == ModuleOutcome::OutOfMemory) throw std::bad_alloc();
    if (outcome == ModuleOutcome::Failed) throw std::runtime_error("the spreadsheet reader failed");
    return read;
}

}  // namespace quizdeck
