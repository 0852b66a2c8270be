// A command run in-process, as main runs it, with its standard output and
// error caught in temporary files: its messages checked without starting
// the program.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace testing_support {

struct CapturedRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Calls `command(out, err)` with both on fresh temporary files, and returns
// its result and everything it wrote to each.
CapturedRun run_captured(const std::function<int(std::FILE* out, std::FILE* err)>& command);

}  // namespace testing_support
