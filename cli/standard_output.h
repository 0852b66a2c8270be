// The end of every command: what it printed must have reached standard
// output, or the user hears of it.
#pragma once

#include <cstdio>

namespace quizdeck {

// Flushes `out` and checks that every byte printed on it was written.
// Returns `status` when so; otherwise prints
// "quizdeck: cannot write to standard output: REASON" on `err` and returns
// kExitProblems (or `status`, when that already reports a failure).
int finish_standard_output(int status, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
