// What every command prints: its lines, and at its end the check that they
// reached standard output, or the user hears of it.
#pragma once

#include <cstdio>
#include <string>

namespace quizdeck {

// `line` and a line break.
void print(std::FILE* stream, const std::string& line);

// Flushes `out` and checks that every byte printed on it was written.
// Returns `status` when so; otherwise prints
// "quizdeck: cannot write to standard output: REASON" on `err` and returns
// kExitProblems (or `status`, when that already reports a failure).
int finish_standard_output(int status, std::FILE* out, std::FILE* err);

// "quizdeck: FILE: not enough memory" (without FILE when none was being
// read): what a command says when an allocation failed, before it stops.
void report_out_of_memory(const std::string* file, std::FILE* err);

}  // namespace quizdeck
