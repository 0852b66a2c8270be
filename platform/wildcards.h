// Names of input files as the user typed them, with wildcards expanded where
// the shell leaves that to the program. On Windows neither cmd nor PowerShell
// expands * and ? for a program, so `quizdeck check *.txt` gets "*.txt"
// itself; elsewhere the shell has expanded them already and the names are
// passed through as they are.
#pragma once

#include <string>
#include <vector>

namespace platform {

#ifdef _WIN32
// Each name that holds * or ? in its last part and names no existing file
// becomes the files it matches there (not folders), sorted by name without
// regard to case, with the folder part as typed; a pattern that matches
// nothing stays as it is, so that reading it gives the usual message for a
// missing file. Matching is on the long names only, never the short 8.3 ones.
std::vector<std::string> expand_wildcards(const std::vector<std::string>& names);
#else
inline std::vector<std::string> expand_wildcards(const std::vector<std::string>& names) { return names; }
#endif

}  // namespace platform
