// File channels over Win32 handles: each file is opened with CreateFileW on
// its UTF-16 path, checked to be an ordinary file on a disk, and then read and
// written through a C stream on that handle (binary: no line-end translation).
#include "platform/file_channels.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <vector>

#include "platform/windows/win32.h"

namespace platform {
namespace {

HANDLE handle_of(std::FILE* file) { return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))); }

// A planted link or junction is never followed, and a device ("NUL", "COM1")
// or a folder under the file's name is refused untouched.
void check_ordinary_file(HANDLE handle, const std::filesystem::path& path, const char* operation) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        throw FileError(operation, path, EINVAL, "not an ordinary file");
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) win32::raise_last_error(operation, path);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw FileError(operation, path, EISDIR, "it is a folder");
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw FileError(operation, path, EINVAL, "it is a link, which is not followed");
    }
}

// A C stream on an open handle; the stream owns the handle from then on.
std::FILE* stream_on(HANDLE handle, int flags, const char* mode, const std::filesystem::path& path,
                     const char* operation) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        const int error = errno;
        ::CloseHandle(handle);
        throw FileError(operation, path, error);
    }
    std::FILE* file = ::_fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::_close(fd);
        throw FileError(operation, path, error);
    }
    return file;
}

HANDLE open_handle(const std::filesystem::path& path, int flags, const char* operation) {
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    const DWORD access = writing ? GENERIC_WRITE : GENERIC_READ;
    // Others may read a file while it is written, and read or write one that
    // is only read; deleting it under us is allowed, as on Linux.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_DELETE | (writing ? 0 : FILE_SHARE_WRITE);
    const DWORD disposition = (flags & O_CREAT) != 0 ? OPEN_ALWAYS : OPEN_EXISTING;
    const HANDLE handle = ::CreateFileW(win32::long_path(path).c_str(), access, share, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) win32::raise_last_error(operation, path);
    try {
        check_ordinary_file(handle, path, operation);
        if ((flags & O_TRUNC) != 0 && !::SetEndOfFile(handle)) win32::raise_last_error(operation, path);
    } catch (...) {
        ::CloseHandle(handle);
        throw;
    }
    return handle;
}

}  // namespace

void FileChannels::open(const std::filesystem::path& path, int channel, int flags,
                        const char* mode, const char* operation) {
    Channel& c = slot(channel);
    if (c.file != nullptr) throw FileError(operation, path, EBUSY);  // channel already in use
    c.file = stream_on(open_handle(path, flags, operation), flags & (O_RDONLY | O_WRONLY | O_RDWR), mode, path,
                       operation);
    c.path = path;
}

std::uint64_t FileChannels::file_length(int channel) {
    Channel& c = open_channel(channel);
    if (std::fflush(c.file) != 0) throw FileError("write", c.path, errno);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_of(c.file), &size)) win32::raise_last_error("query the length of", c.path);
    return static_cast<std::uint64_t>(size.QuadPart);
}

void FileChannels::put_bytes(int channel, std::int64_t position, std::span<const std::uint8_t> bytes) {
    Channel& c = open_channel(channel);
    if (position < 1) throw FileError("write before the start of", c.path, EINVAL);
    if (::_fseeki64(c.file, position - 1, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), c.file) != bytes.size()) {
        throw FileError("write", c.path, errno);
    }
}

void FileChannels::sync(int channel) {
    Channel& c = open_channel(channel);
    if (std::fflush(c.file) != 0) throw FileError("write", c.path, errno);
    if (!::FlushFileBuffers(handle_of(c.file))) win32::raise_last_error("write", c.path);
}

void delete_file(const std::filesystem::path& path) {
    // DeleteFileW takes no wildcards: exactly the one file named goes.
    if (!::DeleteFileW(win32::long_path(path).c_str())) win32::raise_last_error("delete", path);
}

void delete_file_quietly(const std::filesystem::path& path) noexcept { ::DeleteFileW(win32::long_path(path).c_str()); }

std::FILE* open_file_for_reading(const std::filesystem::path& path) {
    // A reserved name is a device in every folder: the console (CON) would
    // wait for typing, a port for a line. NUL reads as an empty file, as
    // /dev/null does.
    if (const std::wstring device = win32::reserved_device(path); !device.empty() && device != L"NUL") {
        throw FileError("open", path, ENODEV, "it is the device " + win32::narrow(device) + ", not a file");
    }
    const DWORD attributes = ::GetFileAttributesW(win32::long_path(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw FileError("open", path, EISDIR);
    }
    const HANDLE handle = ::CreateFileW(win32::long_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) win32::raise_last_error("open", path);
    return stream_on(handle, _O_RDONLY, "rb", path, "open");
}

std::FILE* open_regular_file_for_reading(const std::filesystem::path& path) {
    std::FILE* file = open_file_for_reading(path);
    if (!open_file_size(file)) {
        std::fclose(file);
        throw FileError("open", path, 0, "it is not a regular file but a pipe or a device");
    }
    return file;
}

std::optional<std::uint64_t> open_file_size(std::FILE* file) noexcept {
    const HANDLE handle = handle_of(file);
    LARGE_INTEGER size{};
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::filesystem::path program_folder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) win32::raise_last_error("locate the program's folder", {});
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        buffer.resize(buffer.size() * 2);  // the name was cut short
    }
}

}  // namespace platform
