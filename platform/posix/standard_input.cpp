/*
 * Compares the file open as standard input with the one a path leads to.
 */
#include "platform/standard_input.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool is_standard_input(const std::filesystem::path& path) noexcept {
    struct stat input {}, named {};
    if (::fstat(STDIN_FILENO, &input) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    // An inode number is unique only within its device.
    return input.st_dev == named.st_dev && input.st_ino == named.st_ino;
}

}  // namespace platform
