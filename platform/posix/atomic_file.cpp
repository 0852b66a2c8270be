#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>

#include "platform/posix/file_being_written.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A temporary file this old was left by a write that never finished.
constexpr std::time_t kStaleAfterSeconds = 60;

// Permissions for the new deck: the old deck's, or what the umask allows.
mode_t new_file_mode(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file the deck goes in place of: a link is followed to where it points
// (a deck linked into a synced folder must keep that copy current), and the
// link itself stays as it is.
fs::path followed_through_links(const fs::path& target) {
    fs::path current = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error) throw FileError("follow the link", current, error.value());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw FileError("follow the link", target, ELOOP);
}

// `.NAME.` and six letters or digits: the name mkostemp gave a temporary
// file of this deck.
bool is_temporary_of(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes what killed or cut-off writes of this deck left beside it: files
// of the temporary name pattern, the user's own, untouched for a minute.
void remove_stale_temporaries(const fs::path& folder, const std::string& prefix) noexcept {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_temporary_of(entry->d_name, prefix)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || now - info.st_mtime < kStaleAfterSeconds) continue;
        ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

// An empty file with a unique name in the target's folder, known to the
// interrupt cleanup from the moment it exists.
fs::path create_sibling(const fs::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Hidden, and named after the deck so a leftover after a power cut is
    // recognisable; a name near the length limit gets a short one instead.
    const std::string name = target.filename().string();
    const bool named_after_deck = name.size() <= 200;
    if (named_after_deck) remove_stale_temporaries(folder, "." + name + ".");
    std::string pattern = (folder / (named_after_deck ? "." + name + ".XXXXXX" : ".quizdeck-XXXXXX")).string();
    int fd;
    {
        const posix::InterruptsHeld held;
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) posix::remove_on_interrupt(pattern);
    }
    if (fd < 0) throw FileError("create a file beside", target, errno);
    const bool permitted = ::fchmod(fd, new_file_mode(target)) == 0;
    const int error = errno;
    ::close(fd);
    if (!permitted) {
        const posix::InterruptsHeld held;
        ::unlink(pattern.c_str());
        posix::remove_nothing_on_interrupt();
        throw FileError("set the permissions of", pattern, error);
    }
    return pattern;
}

}  // namespace

void write_file_atomically(FileChannels& channels, int channel, const fs::path& given_target,
                           std::span<const std::uint8_t> bytes, Durability durability) {
    if (given_target.filename().empty()) throw FileError("write to", given_target, EISDIR);
    const fs::path target = followed_through_links(given_target);
    // A device, FIFO or folder is never swapped for a regular file.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw NotRegularFileError(given_target);
    // A deck the user protected is not swapped out behind their back.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        throw FileError("replace", given_target, errno);
    }

    const auto temporary = create_sibling(target);
    try {
        channels.open_for_writing_by_position(temporary, channel);
        if (!bytes.empty()) channels.put_bytes(channel, 1, bytes);
        if (durability == Durability::Flush) channels.sync(channel);
        channels.close(channel);
        const posix::InterruptsHeld held;
        if (::rename(temporary.c_str(), target.c_str()) != 0) throw FileError("replace", given_target, errno);
        posix::remove_nothing_on_interrupt();
    } catch (...) {
        channels.close_quietly(channel);
        const posix::InterruptsHeld held;
        delete_file_quietly(temporary);
        posix::remove_nothing_on_interrupt();
        throw;
    }
}

}  // namespace platform
