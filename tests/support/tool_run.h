// A program run as a user runs it from a shell: in a folder, its standard
// input from a file, its exit status and both outputs caught. For what only
// a real process shows: exit codes, terminals, limits, signals.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ToolRun {
    int status = -1;  // the exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

struct ToolRunOptions {
    std::string stdin_file = "/dev/null";
    std::string stdout_file;  // empty: caught in ToolRun::out
    long address_space_kib = 0;  // the program's RLIMIT_AS (the shell's ulimit -v); 0: none
};

// Runs `program` with `args` in `folder`; `logs` is a folder for the caught outputs.
ToolRun run_tool(const std::string& program, const std::filesystem::path& folder,
                 const std::vector<std::string>& args, const std::filesystem::path& logs,
                 const ToolRunOptions& options = {});

// A word the shell passes on unchanged, in single quotes.
std::string shell_quoted(const std::string& word);

// The whole file as text, its bytes unchanged.
std::string read_text(const std::filesystem::path& path);

}  // namespace testing_support
