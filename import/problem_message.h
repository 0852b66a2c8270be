// The problems and notes of an input, in the tool's words.
#pragma once

#include <string>

#include "import/input_problem.h"

namespace quizdeck {

// The message after "FILE:LINE: ", in UTF-8.
std::string describe(const InputProblem& problem);

// The line after "FILE: ", in UTF-8.
std::string describe(const ImportNote& note);

}  // namespace quizdeck
