// What `quizdeck` tells the shell.
#pragma once

namespace quizdeck {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitProblems = 1;  // an input or a deck has problems
inline constexpr int kExitUsage = 2;     // the command line itself is wrong

}  // namespace quizdeck
