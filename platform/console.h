// The command-line tool's side of the system: its arguments and its three
// standard streams, the same bytes on every system.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The arguments the program was started with, program name first, as UTF-8,
// whatever form the system hands them over in (on Windows, the wide command
// line: a name with accents or signs outside the code page comes through whole).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Makes the standard streams carry bytes unchanged (no line-end or end-of-file
// translation, so a deck can go through a pipe) and has a console show the
// UTF-8 the tool writes. Called once, first thing.
void prepare_standard_streams();

// Whether the program was started without a console of the user's: the
// console it writes to was made for it alone (a double-click in Explorer, or
// files dropped on the program), and closes as soon as the program ends.
// Never on systems where programs are started from a terminal.
bool console_is_its_own();

// Whether the stream is an interactive terminal (a console window on Windows).
bool is_terminal(std::FILE* stream);

}  // namespace platform
