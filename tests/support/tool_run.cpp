/*
 * Builds one shell command that changes folder, sets an optional memory limit and starts the
 * program with its streams redirected, then reads the outputs back from the log files. The words
 * that come from the caller pass through shell_quoted, so spaces and shell signs in them stay
 * literal.
 */
#include "tests/support/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

std::string shell_quoted(const std::string& word) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ToolRun run_tool(const std::string& program, const std::filesystem::path& folder,
                 const std::vector<std::string>& args, const std::filesystem::path& logs,
                 const ToolRunOptions& options) {
    const std::string out_file = options.stdout_file.empty() ? (logs / "out").string() : options.stdout_file;
    std::string command = "cd " + shell_quoted(folder.string()) + " && ";
    // The limit is set in the shell that std::system starts, so the test process keeps its own.
    if (options.address_space_kib > 0) command += "ulimit -v " + std::to_string(options.address_space_kib) + " && ";
    command += shell_quoted(program);
    for (const auto& arg : args) command += " " + shell_quoted(arg);
    // The shell opens these after the cd, so a relative stdin_file or stdout_file is looked up in
    // `folder`.
    command += " <" + shell_quoted(options.stdin_file) + " >" + shell_quoted(out_file) + " 2>" +
               shell_quoted((logs / "err").string());
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = options.stdout_file.empty() ? read_text(logs / "out") : "";
    run.err = read_text(logs / "err");
    return run;
}

}  // namespace testing_support
