#include "tests/support/captured_run.h"

#include <memory>

#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

std::string everything_in(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    return text;
}

}  // namespace

CapturedRun run_captured(const std::function<int(std::FILE*, std::FILE*)>& command) {
    // Files in a folder of this run's own, not std::tmpfile(): Windows' tmpfile names its files
    // t1, t2... in one shared folder, so test programs run side by side took each other's.
    const TempFolder folder;
    const auto open = [&](const char* name) {
        return std::unique_ptr<std::FILE, int (*)(std::FILE*)>(std::fopen((folder / name).string().c_str(), "w+b"),
                                                              &std::fclose);
    };
    const auto out = open("out");
    const auto err = open("err");
    if (!out || !err) return {};
    CapturedRun run;
    run.status = command(out.get(), err.get());
    run.out = everything_in(out.get());
    run.err = everything_in(err.get());
    return run;
}

}  // namespace testing_support
