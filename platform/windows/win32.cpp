/*
 * Converts text between UTF-8 and UTF-16, prepares paths for Win32 calls and builds FileError
 * values from Win32 codes. An error goes from raise_last_error through file_error, which asks
 * errno_for for the number and system_message for the text; the text comes back to UTF-8 through
 * narrow. The calls that return text of unknown length are made twice, first for the size and then
 * to fill the string.
 */
#include "platform/windows/win32.h"

#include <cerrno>
#include <cwctype>

namespace platform::win32 {

std::wstring widen(std::string_view utf8) {
    // The system call treats a size of zero as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // With flags 0, malformed UTF-8 becomes replacement characters instead of failing the call.
    // The size is passed explicitly, so no terminating null is needed or counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    return text;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

std::wstring long_path(const std::filesystem::path& path) {
    const std::wstring& given = path.native();
    // A folder's path must leave room for an 8.3 name in it.
    constexpr std::size_t kLongest = MAX_PATH - 12;
    // Already a prefixed or device path: a second prefix would spoil it.
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return given;
    if (given.size() < kLongest) {
        // Only a relative path can grow past the limit once made absolute.
        const bool absolute = given.starts_with(L"\\") || given.starts_with(L"/") ||
                              (given.size() >= 3 && given[1] == L':' && (given[2] == L'\\' || given[2] == L'/'));
        if (absolute) return given;
    }
    // A relative path is measured in full: 240 characters under a current folder of 30 go past the
    // limit of 248. A long path can also shrink here, once its dots are resolved.
    const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return given;
    std::wstring full(needed, L'\0');
    // needed counts the terminating null but length does not, so a full path of 260 characters
    // gives 261 and then 260. A length of needed or more means the path no longer fits, as when
    // the current folder changed between the calls.
    const DWORD length = ::GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return given;
    full.resize(length);
    if (full.size() < kLongest) return given;
    // For a network path the two leading backslashes give way to the prefix: \\server\share\a
    // becomes \\?\UNC\server\share\a.
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring reserved_device(const std::filesystem::path& path) {
    wchar_t full[16] = {};
    const DWORD length = ::GetFullPathNameW(path.c_str(), 16, full, nullptr);
    // When the path does not fit in 16 characters the call returns the size it needs and not a
    // length, so the view is left empty and the answer is "no device".
    const std::wstring_view device(full, length < 16 ? length : 0);
    if (!device.starts_with(L"\\\\.\\")) return {};
    std::wstring name(device.substr(4));
    for (wchar_t& c : name) c = static_cast<wchar_t>(::towupper(c));
    return name;
}

// Several codes share one errno value, so the exact cause survives only in the text from
// system_message. A code not listed becomes EIO.
int errno_for(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

std::string system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, which is why its address is passed in place of a buffer and
    // LocalFree releases it. Without IGNORE_INSERTS a message holding %1 would ask for arguments
    // that are not given.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    // Codes without a system text still give a message, such as "system error 12345".
    if (text.empty()) return "system error " + std::to_string(code);
    return narrow(text);
}

// The code is replaced before it is used, so that the errno value and the text both speak of a
// missing file.
FileError file_error(std::string operation, const std::filesystem::path& path, DWORD code) {
    // A name with * or ? is a pattern that matched no file (quizdeck expands
    // the others): it gets the message of a missing file, not "Invalid name".
    if (code == ERROR_INVALID_NAME && path.filename().native().find_first_of(L"*?") != std::wstring::npos) {
        code = ERROR_FILE_NOT_FOUND;
    }
    return FileError(std::move(operation), path, errno_for(code), system_message(code));
}

// Call it straight after the failing call: another Win32 call in between may replace the last
// error.
void raise_last_error(std::string operation, const std::filesystem::path& path) {
    throw file_error(std::move(operation), path, ::GetLastError());
}

}  // namespace platform::win32
