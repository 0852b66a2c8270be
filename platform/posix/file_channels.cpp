/*
 * Puts files behind numbered channels as stdio streams: a descriptor is opened and checked first,
 * and only a regular file becomes a stream. Writes gather in the stream's buffer, so the length
 * query and the sync both push that buffer out before they ask the system. The functions for
 * reading stand apart from the channels and hand a bare stream to the caller, who then owns it.
 */
#include "platform/file_channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

void FileChannels::open(const std::filesystem::path& path, int channel, int flags,
                        const char* mode, const char* operation) {
    Channel& c = slot(channel);
    if (c.file != nullptr) throw FileError(operation, path, EBUSY);  // channel already in use
    // A link planted under the file's name is not followed, and a planted
    // FIFO or device neither hangs the open nor receives a byte: only a
    // regular file is used, and only then emptied. New files are the user's
    // alone, since they hold the user's cards.
    const bool empty_it = (flags & O_TRUNC) != 0;
    // O_TRUNC is held back here and done by ftruncate below, so nothing loses its content before
    // it is known to be a regular file.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) throw FileError(operation, path, errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        // The chain stops at the first failure, keeping its errno. An older file being emptied
        // also loses its group and other permissions: 0644 & 07700 leaves 0600.
        error = errno;
    } else if (empty_it && (::ftruncate(fd, 0) != 0 ||
                            ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 07700) != 0))) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        throw FileError(operation, path, error);
    }
    // From here the stream owns the descriptor; if fdopen fails, it must still be closed by hand,
    // with errno saved first because close may change it.
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        error = errno;
        ::close(fd);
        throw FileError(operation, path, error);
    }
    // The slot is filled only once nothing more can fail with a FileError, so a refused open
    // leaves the channel free.
    c.file = file;
    c.path = path;
}

std::uint64_t FileChannels::file_length(int channel) {
    Channel& c = open_channel(channel);
    // fstat sees only what has reached the system; without the flush, bytes still in the buffer
    // would be missing from the length.
    if (std::fflush(c.file) != 0) throw FileError("write", c.path, errno);
    struct stat info {};
    if (::fstat(::fileno(c.file), &info) != 0) throw FileError("query the length of", c.path, errno);
    return static_cast<std::uint64_t>(info.st_size);
}

// Positions count from 1: position 1 is offset 0, position 513 is offset 512. A write that only
// reaches the buffer can still fail later, at the flush.
void FileChannels::put_bytes(int channel, std::int64_t position, std::span<const std::uint8_t> bytes) {
    Channel& c = open_channel(channel);
    if (position < 1) throw FileError("write before the start of", c.path, EINVAL);
    if (::fseeko(c.file, static_cast<off_t>(position - 1), SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), c.file) != bytes.size()) {
        throw FileError("write", c.path, errno);
    }
}

void FileChannels::sync(int channel) {
    Channel& c = open_channel(channel);
    // The order matters: fflush hands the buffer to the system, and fsync then sends the system's
    // copy to the disk.
    if (std::fflush(c.file) != 0 || ::fsync(::fileno(c.file)) != 0) {
        throw FileError("write", c.path, errno);
    }
}

void delete_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) throw FileError("delete", path, errno);
}

// The result is dropped so that cleanup in a catch block cannot replace the error being reported.
void delete_file_quietly(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

std::FILE* open_file_for_reading(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw FileError("open", path, errno);
    return file;
}

std::FILE* open_regular_file_for_reading(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before the type check.
    // Links are followed here, unlike in FileChannels::open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError("open", path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError("open", path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError("open", path, 0,
                        S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file but a named pipe, a socket or a device");
    }
    // Reads of a regular file never wait: the flag is taken off for the stream's sake.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        throw FileError("open", path, error);
    }
    return file;
}

// Gives nullopt for pipes, terminals and devices, whose st_size does not tell how much can be
// read.
std::optional<std::uint64_t> open_file_size(std::FILE* file) noexcept {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::filesystem::path program_folder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw FileError("locate the program's folder from", "/proc/self/exe", error.value());
    return exe.parent_path();
}

}  // namespace platform
