// Which file a path names, whatever name it was reached by: two paths name
// the same file when their identities are equal (a bind mount, a hard link, a
// link, another spelling on a case-blind file system all reach one file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

struct FileIdentity {
    std::uint64_t volume = 0;  // the device (POSIX) or the volume's serial number (Windows)
    std::uint64_t file = 0;    // the inode (POSIX) or the file index (Windows)
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file `path` names, links followed; none when nothing
// can be looked at under that name (it does not exist yet, or may not be seen).
std::optional<FileIdentity> file_identity(const std::filesystem::path& path) noexcept;

// Whether the folder's file system takes two names that differ only in case
// as one name ("French.8xp" and "french.8xp" are one file): always on
// Windows; on Linux for FAT, exFAT, NTFS, HFS+ and SMB mounts (through FUSE
// too) and for folders made case-blind on ext4 or f2fs. A folder that cannot
// be looked at is taken as case-aware.
bool folder_ignores_case(const std::filesystem::path& folder) noexcept;

// The identity of the file standard input reads from; none when it is not a
// file (a terminal, a pipe) or cannot be looked at.
std::optional<FileIdentity> standard_input_identity() noexcept;

}  // namespace platform
