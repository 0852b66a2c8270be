/*
 * Tells whether a path leads to the very file that standard input is redirected from. It compares
 * volume serial number and file index, not names, so another spelling of the path or a hard link
 * counts as the same file.
 */
#include "platform/standard_input.h"

#include "platform/windows/win32.h"

namespace platform {
namespace {

// False for a console or a pipe, and for a process without standard input, whose handle is null.
bool identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(handle, &info);
}

}  // namespace

bool is_standard_input(const std::filesystem::path& path) noexcept {
    BY_HANDLE_FILE_INFORMATION input{}, named{};
    if (!identity(::GetStdHandle(STD_INPUT_HANDLE), input)) return false;
    // Asks for attributes only and shares everything, so that the file being open as input does
    // not make this second open fail.
    const HANDLE handle = ::CreateFileW(win32::long_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = identity(handle, named);
    ::CloseHandle(handle);
    return known && input.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           input.nFileIndexHigh == named.nFileIndexHigh && input.nFileIndexLow == named.nFileIndexLow;
}

}  // namespace platform
