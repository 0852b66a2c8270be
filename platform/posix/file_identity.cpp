/*
 * Identifies a file by its device and inode numbers together, since an inode number is unique only
 * within one file system. When stat or fstat fails, the result is empty and nothing is thrown.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileIdentity identity_of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) noexcept {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identity_of(info);
}

std::optional<FileIdentity> standard_input_identity() noexcept {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return std::nullopt;
    return identity_of(info);
}

}  // namespace platform
