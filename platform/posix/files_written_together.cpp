// Writing files together on POSIX systems: temporary files made with
// O_EXCL beside each target, written back side by side (sync_file_range)
// before each is flushed, rename(2) into place, and a hard link keeping each
// old file while a set is renamed, so that a failure can put it back.
#include "platform/files_written_together.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/file_being_written.h"
#include "platform/file_channels.h"
#include "platform/native_path.h"

namespace platform::detail {
namespace {

namespace fs = std::filesystem;

// A temporary file this old was left by a write that never finished.
constexpr std::time_t kStaleAfterSeconds = 60;

// The folder a path's entry lives in.
fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// A folder where anyone may make an entry but only its owner may remove it
// (/tmp): there, a link is followed only when it is the user's own or the
// folder owner's, as the system's protected_symlinks rule has it for opens.
bool is_foreign_link(const fs::path& link, const struct stat& link_info) {
    struct stat folder {};
    if (::stat(folder_of(link).c_str(), &folder) != 0) return false;
    const bool sticky_and_open = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return sticky_and_open && link_info.st_uid != ::geteuid() && link_info.st_uid != folder.st_uid;
}

// The file the deck goes in place of: a link is followed to where it points
// (a deck linked into a synced folder must keep that copy current), and the
// link itself stays as it is. `info` is then what is there (st_mode 0: nothing
// that may be looked at).
fs::path followed_through_links(const fs::path& given, struct stat& info) {
    fs::path current = given;
    for (int hops = 0; hops < 40; ++hops) {
        info = {};
        if (::lstat(current.c_str(), &info) != 0) {
            info.st_mode = 0;
            return current;
        }
        if (!S_ISLNK(info.st_mode)) return current;
        if (is_foreign_link(current, info)) throw ForeignLinkError(given);
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error) throw FileError("follow the link", current, error.value());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw FileError("follow the link", given, ELOOP);
}

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

FileIdentity identity_of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// In a sticky folder (/tmp, a shared class folder) only a file's owner, the
// folder's owner or root may rename over it or remove it: another user's
// deck there, writable as it may be, cannot be replaced, and a second name
// made for it could not be removed either.
bool is_anothers_in_sticky_folder(const fs::path& target, const struct stat& info) {
    struct stat folder {};
    if (::stat(folder_of(target).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
    const uid_t me = ::geteuid();
    return me != 0 && info.st_uid != me && folder.st_uid != me;
}

// Names in a target's folder are made relative to the folder opened for the
// set, or by whole path when it could not be opened.
int folder_fd(const PlannedFile& file) {
    return file.folder_handle != kNoFolder ? fd_of(file.folder_handle) : AT_FDCWD;
}
std::string in_folder(const PlannedFile& file, const fs::path& path) {
    return file.folder_handle != kNoFolder ? path.filename().native() : path.native();
}

}  // namespace

void check_target(PlannedFile& file) {
    if (file.given.filename().empty()) throw FileError("write to", file.given, EISDIR);
    struct stat info {};
    file.target = followed_through_links(file.given, info);
    file.folder = folder_of(file.target);
    file.replaces = info.st_mode != 0;
    // A device, FIFO or folder is never swapped for a regular file.
    if (file.replaces && !S_ISREG(info.st_mode)) throw NotRegularFileError(file.given);
    // A deck the user protected is not swapped out behind their back.
    if (file.replaces && ::access(file.target.c_str(), W_OK) != 0) throw FileError("replace", file.given, errno);
    if (file.replaces && is_anothers_in_sticky_folder(file.target, info)) {
        throw FileError("replace", file.given, EPERM,
                        "it is another user's file, in a folder where only a file's owner may replace it");
    }
    // The old deck's permissions; a new deck gets what the umask allows.
    file.kept = file.replaces ? (info.st_mode & 07777) : 0;
}

std::intptr_t open_folder(const fs::path& folder) noexcept {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    // A folder the user may write into but not list.
    if (fd < 0 && errno == EACCES) fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return fd >= 0 ? fd : kNoFolder;
}

void close_folder(std::intptr_t handle) noexcept {
    if (handle != kNoFolder) ::close(fd_of(handle));
}

std::intptr_t lock_folder(std::intptr_t handle, const FileIdentity&, std::chrono::milliseconds patience,
                          const fs::path& shown) {
    // flock takes a folder opened to be read; one opened only to be named
    // in (O_PATH) cannot be locked, nor listed, nor swept.
    if (handle == kNoFolder) return kNoLock;
    const auto until = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_of(handle), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return kNoLock;  // EBADF (O_PATH), or a file system without locks
        if (std::chrono::steady_clock::now() >= until) {
            throw FileError("write in the folder of", shown, EWOULDBLOCK,
                            "another quizdeck is writing there and has not finished; try again once it has");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return handle;
}

// Closing the folder's handle lets go of its lock as well.
void unlock_folder(std::intptr_t lock) noexcept { ::flock(fd_of(lock), LOCK_UN); }

void remove_stale_temporaries(const fs::path& folder, std::intptr_t handle) noexcept {
    const int fd = handle != kNoFolder ? ::openat(fd_of(handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_temporary_name(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || now - info.st_mtime < kStaleAfterSeconds) continue;
        ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

std::intptr_t create_temporary(PlannedFile& file) {
    const std::string prefix = temporary_prefix(utf8_from_path(file.target.filename()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = file.folder / path_from_utf8(prefix + temporary_letters() + ".tmp");
        const std::string name = in_folder(file, candidate);
        int fd;
        {
            const InterruptsHeld held;
            // A new deck is made as any new file is (the umask, a folder's
            // default ACL); one that replaces a deck is the user's alone until
            // it has the old deck's permissions.
            fd = ::openat(folder_fd(file), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          file.replaces ? 0600 : 0666);
            if (fd >= 0) {
                remove_on_interrupt(candidate);
                file.temporary = candidate;
                struct stat info {};
                if (::fstat(fd, &info) == 0) file.written = identity_of(info);
            }
        }
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw FileError("create a file beside", file.given, errno);
        if (file.replaces && ::fchmod(fd, static_cast<mode_t>(file.kept)) != 0) {
            const int error = errno;
            ::close(fd);
            throw FileError("set the permissions of a file beside", file.given, error);
        }
        return fd;
    }
    throw FileError("create a file beside", file.given, EEXIST);
}

void write_temporary(std::intptr_t handle, const PlannedFile& file) {
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t written = ::write(fd_of(handle), file.bytes.data() + done, file.bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw FileError("write", file.given, written < 0 ? errno : EIO);
        done += static_cast<std::size_t>(written);
    }
}

void start_flush(std::intptr_t handle) noexcept {
// Emscripten's headers declare sync_file_range, but its library has none.
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
    ::sync_file_range(fd_of(handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
#endif
}

void finish_and_close(std::intptr_t handle, const PlannedFile& file, bool flush) {
    const bool synced = !flush || ::fsync(fd_of(handle)) == 0;
    const int error = errno;
    if (::close(fd_of(handle)) != 0 && synced) throw FileError("write", file.given, errno);
    if (!synced) throw FileError("write", file.given, error);
}

void close_quietly(std::intptr_t handle) noexcept { ::close(fd_of(handle)); }

#ifdef __linux__
bool can_flush_file_systems() noexcept { return true; }

void keep_or_close(std::intptr_t handle, const PlannedFile& file, std::vector<std::intptr_t>& flushers) {
    struct stat info {};
    if (::fstat(fd_of(handle), &info) != 0) {
        const int error = errno;
        ::close(fd_of(handle));
        throw FileError("write", file.given, error);
    }
    for (const std::intptr_t kept : flushers) {
        struct stat kept_info {};
        if (::fstat(fd_of(kept), &kept_info) == 0 && kept_info.st_dev == info.st_dev) {
            return finish_and_close(handle, file, false);
        }
    }
    flushers.push_back(handle);
}

void flush_file_systems(std::vector<std::intptr_t>& flushers, const fs::path& shown) {
    int error = 0;
    for (const std::intptr_t handle : flushers) {
        // Since Linux 5.8 syncfs also reports a write-back that failed.
        if (::syncfs(fd_of(handle)) != 0 && error == 0) error = errno;
        if (::close(fd_of(handle)) != 0 && error == 0) error = errno;
    }
    flushers.clear();
    if (error != 0) throw FileError("write", shown, error);
}
#else
bool can_flush_file_systems() noexcept { return false; }
void keep_or_close(std::intptr_t handle, const PlannedFile& file, std::vector<std::intptr_t>&) {
    finish_and_close(handle, file, false);
}
void flush_file_systems(std::vector<std::intptr_t>&, const fs::path&) {}
#endif

void keep_old_copy(PlannedFile& file) noexcept {
    const std::string prefix = temporary_prefix(utf8_from_path(file.target.filename()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = file.folder / path_from_utf8(prefix + temporary_letters() + ".tmp");
        const InterruptsHeld held;
        if (::linkat(folder_fd(file), in_folder(file, file.target).c_str(), folder_fd(file),
                     in_folder(file, candidate).c_str(), 0) == 0) {
            remove_on_interrupt(candidate);
            file.old_copy = candidate;
            return;
        }
        if (errno != EEXIST) return;  // no hard links here: the file is renamed last
    }
}

void replace(const PlannedFile& file) {
    if (::renameat(folder_fd(file), in_folder(file, file.temporary).c_str(), folder_fd(file),
                   in_folder(file, file.target).c_str()) != 0) {
        throw FileError("replace", file.given, errno);
    }
}

void restore(const PlannedFile& file) noexcept {
    struct stat there {};
    if (::fstatat(folder_fd(file), in_folder(file, file.target).c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !file.written || identity_of(there) != *file.written) {
        return;  // another writer's deck is there now, and stays
    }
    if (!file.old_copy.empty()) {
        ::renameat(folder_fd(file), in_folder(file, file.old_copy).c_str(), folder_fd(file),
                   in_folder(file, file.target).c_str());
    } else if (!file.replaces) {
        ::unlinkat(folder_fd(file), in_folder(file, file.target).c_str(), 0);
    }
}

void remove_quietly(const PlannedFile& file, const fs::path& path) noexcept {
    ::unlinkat(folder_fd(file), in_folder(file, path).c_str(), 0);
}

void flush_folder(const fs::path& folder, std::intptr_t handle, const fs::path& shown) {
    // The folder held for the set, where it may be flushed (not one opened
    // only to be named in); else opened again by its path.
    const int fd = handle != kNoFolder ? ::openat(fd_of(handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder that cannot be opened cannot be flushed either; its files are
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a file system that keeps no folder order
    const int error = errno;
    ::close(fd);
    if (!synced) throw FileError("flush the folder of", shown, error);
}

}  // namespace platform::detail
