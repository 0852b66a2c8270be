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
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) throw FileError(operation, path, errno);
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        throw FileError(operation, path, error);
    }
    c.file = file;
    c.path = path;
}

void FileChannels::open_for_writing_text(const std::filesystem::path& path, int channel) {
    open(path, channel, O_WRONLY | O_CREAT | O_TRUNC, "wb", "create");
}

void FileChannels::open_for_reading_text(const std::filesystem::path& path, int channel) {
    open(path, channel, O_RDONLY, "rb", "open");
}

std::uint64_t FileChannels::file_length(int channel) {
    Channel& c = open_channel(channel);
    if (std::fflush(c.file) != 0) throw FileError("write", c.path, errno);
    struct stat info {};
    if (::fstat(::fileno(c.file), &info) != 0) throw FileError("query the length of", c.path, errno);
    return static_cast<std::uint64_t>(info.st_size);
}

void FileChannels::open_for_writing_by_position(const std::filesystem::path& path, int channel) {
    open(path, channel, O_WRONLY | O_CREAT, "wb", "open for writing");
}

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
    if (std::fflush(c.file) != 0 || ::fsync(::fileno(c.file)) != 0) {
        throw FileError("write", c.path, errno);
    }
}

void delete_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) throw FileError("delete", path, errno);
}

void delete_file_quietly(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

std::FILE* open_file_for_reading(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw FileError("open", path, errno);
    return file;
}

std::filesystem::path program_folder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw FileError("locate the program's folder from", "/proc/self/exe", error.value());
    return exe.parent_path();
}

}  // namespace platform
