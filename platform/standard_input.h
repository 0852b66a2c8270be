// What standard input is, for a command that must not overwrite what it reads.
#pragma once

#include <filesystem>

#include "platform/file_identity.h"

namespace platform {

// Whether `path`, followed through any links, is the very file standard
// input reads from (the same file, whatever name each was reached by).
// False when either cannot be looked at, or `path` does not exist yet.
inline bool is_standard_input(const std::filesystem::path& path) noexcept {
    const auto input = standard_input_identity();
    return input && file_identity(path) == input;
}

}  // namespace platform
