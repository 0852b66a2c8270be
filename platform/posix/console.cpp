#include "platform/console.h"

#include <unistd.h>

namespace platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepare_standard_streams() {}  // bytes pass unchanged already; terminals take UTF-8

bool console_is_its_own() { return false; }

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

}  // namespace platform
