// The problems and notes of an input, in the tool's words.
#pragma once

#include <string>
#include <string_view>

#include "import/input_problem.h"

namespace quizdeck {

// Text from a file (a side, a deck name, a calculator name) made harmless to
// a terminal and kept on one line: line breaks show as \n and \r, other
// control characters as \xNN. Bytes that are not UTF-8 are read as
// Windows-1252.
std::string terminal_safe(std::u32string_view text);
std::string terminal_safe(std::string_view utf8);

// The same in double quotes, a runaway text cut and marked "...".
std::string quoted_text(std::u32string_view text);

// The message after "FILE:LINE: ", in UTF-8.
std::string describe(const InputProblem& problem);

// "byte N: FIELD WHAT": where a deck read back is damaged.
std::string describe(const DeckFault& fault);

// The line after "FILE: ", in UTF-8.
std::string describe(const ImportNote& note);

}  // namespace quizdeck
