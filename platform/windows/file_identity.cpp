// A file's identity on Windows: the volume's serial number and the file's
// index on it, asked of a handle opened through any links.
#include "platform/file_identity.h"

#include "platform/windows/win32.h"

namespace platform {
namespace {

std::optional<FileIdentity> identity_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) noexcept {
    // Folders open only with backup semantics; links are followed.
    const HANDLE handle = ::CreateFileW(win32::long_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const auto identity = identity_of(handle);
    ::CloseHandle(handle);
    return identity;
}

// NTFS, FAT and exFAT as Windows mounts them all take names in any case as
// one (a folder may be made case-aware for Linux tools, rarely).
bool folder_ignores_case(const std::filesystem::path&) noexcept { return true; }

std::optional<FileIdentity> standard_input_identity() noexcept { return identity_of(::GetStdHandle(STD_INPUT_HANDLE)); }

}  // namespace platform
