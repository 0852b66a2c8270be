// The whole command line of quizdeck: its commands and their options, the
// help, and every usage error in the tool's own words.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quizdeck {

// Runs the command `arguments` name (the program's name left out), printing
// on `out` and `err` as the program does; returns the exit status. A usage
// error is one line on `err`, "quizdeck: ..." or "quizdeck COMMAND: ...",
// status 2.
int run_command_line(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
