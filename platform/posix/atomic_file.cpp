#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// Permissions for the new deck: the old deck's, or what the umask allows.
mode_t new_file_mode(const std::filesystem::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// An empty file with a unique name in the target's folder.
std::filesystem::path create_sibling(const std::filesystem::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // Hidden, and named after the deck so a leftover after a power cut is
    // recognisable; a name near the length limit gets a short one instead.
    const std::string name = target.filename().string();
    std::string pattern = (folder / (name.size() <= 200 ? "." + name + ".XXXXXX" : ".quizdeck-XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw FileError("create a file beside", target, errno);
    const bool permitted = ::fchmod(fd, new_file_mode(target)) == 0;
    const int error = errno;
    ::close(fd);
    if (!permitted) {
        ::unlink(pattern.c_str());
        throw FileError("set the permissions of", pattern, error);
    }
    return pattern;
}

}  // namespace

void write_file_atomically(FileChannels& channels, int channel, const std::filesystem::path& target,
                           std::span<const std::uint8_t> bytes, Durability durability) {
    if (target.filename().empty()) throw FileError("write to", target, EISDIR);
    // A deck the user protected is not swapped out behind their back.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        throw FileError("replace", target, errno);
    }

    const auto temporary = create_sibling(target);
    try {
        channels.open_for_writing_by_position(temporary, channel);
        if (!bytes.empty()) channels.put_bytes(channel, 1, bytes);
        if (durability == Durability::Flush) channels.sync(channel);
        channels.close(channel);
        if (::rename(temporary.c_str(), target.c_str()) != 0) throw FileError("replace", target, errno);
    } catch (...) {
        channels.close_quietly(channel);
        delete_file_quietly(temporary);
        throw;
    }
}

}  // namespace platform
