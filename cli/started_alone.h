// quizdeck started without a console of the user's (on Windows, a
// double-click on quizdeck.exe, or card files dropped on it): the console
// closes when the program ends, so what it says must wait for Enter.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quizdeck {

// Runs a command line as the tool does (arguments without the program name),
// returning its exit status.
using CommandLineRun = std::function<int(const std::vector<std::string>& arguments)>;

// With no arguments: says what the program is and where the window is. With
// arguments (the files dropped): builds each as `quizdeck build` would, its
// messages shown. Either way then waits for Enter (a line on `in`, or its end)
// before returning the status.
int run_started_alone(const std::vector<std::string>& arguments, const CommandLineRun& run, std::FILE* in,
                      std::FILE* out);

}  // namespace quizdeck
