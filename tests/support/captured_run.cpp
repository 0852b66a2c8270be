#include "tests/support/captured_run.h"

#include <memory>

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
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
    if (!out || !err) return {};
    CapturedRun run;
    run.status = command(out.get(), err.get());
    run.out = everything_in(out.get());
    run.err = everything_in(err.get());
    return run;
}

}  // namespace testing_support
