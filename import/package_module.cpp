// The module's side: the package reader behind the one entry the program
// looks up.
#include "import/package_module.h"

#include <exception>
#include <new>

#include "import/anki/package_request.h"

namespace quizdeck {
namespace {

ModuleOutcome read(const PackageRequest& request, PackageRead& read) noexcept {
    try {
        read = anki::read_package_request(request);
        return ModuleOutcome::Done;
    } catch (const std::bad_alloc&) {
        return ModuleOutcome::OutOfMemory;
    } catch (...) {
        return ModuleOutcome::Failed;
    }
}

constexpr PackageReaderModule kModule{read};

}  // namespace
}  // namespace quizdeck

extern "C" __attribute__((visibility("default"))) const quizdeck::PackageReaderModule* QUIZDECK_MODULE_ENTRY() {
    return &quizdeck::kModule;
}
