// The module's side: the package and spreadsheet readers behind the one
// entry the program looks up.
#include "import/package_module.h"

#include <exception>
#include <new>

#include "import/anki/package_request.h"
#if QUIZDECK_WORKBOOKS
#include "import/sheet/workbook_request.h"
#endif

namespace quizdeck {
namespace {

// A reader's answer as the program takes it: nothing thrown crosses the
// module's boundary, where the two sides may not share a C++ runtime.
template <typename Reading>
ModuleOutcome outcome_of(Reading&& reading) noexcept {
    try {
        reading();
        return ModuleOutcome::Done;
    } catch (const std::bad_alloc&) {
        return ModuleOutcome::OutOfMemory;
    } catch (...) {
        return ModuleOutcome::Failed;
    }
}

ModuleOutcome read(const PackageRequest& request, PackageRead& read) noexcept {
    return outcome_of([&] { read = anki::read_package_request(request); });
}

ModuleOutcome read_workbook(const WorkbookRequest& request, WorkbookRead& read) noexcept {
#if QUIZDECK_WORKBOOKS
    return outcome_of([&] { read = sheet::read_workbook_request(request); });
#else
    static_cast<void>(request);
    read.outcome = WorkbookRead::Outcome::NoReader;
    return ModuleOutcome::Done;
#endif
}

constexpr PackageReaderModule kModule{read, read_workbook};

}  // namespace
}  // namespace quizdeck

extern "C" __attribute__((visibility("default"))) const quizdeck::PackageReaderModule* QUIZDECK_MODULE_ENTRY() {
    return &quizdeck::kModule;
}
