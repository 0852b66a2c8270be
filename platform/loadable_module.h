// A shared library opened while the program runs, for a part only some
// inputs need (the Anki package reader): what it costs is paid then.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The address of `symbol` in the library at `path`, opened once and kept
// for the program's life; nullptr with `why` set when it cannot be had: a
// relative path, a file that does not hold the whole library it claims
// (cut short), or one the system cannot load.
void* symbol_of_module(const std::filesystem::path& path, const char* symbol, std::string& why);

}  // namespace platform
