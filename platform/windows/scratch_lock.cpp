// The scratch folder's lock on Windows: a byte range locked with LockFileEx
// on the lock file. Windows drops the lock when the handle closes, and when
// the process ends however it ends.
#include "platform/scratch_lock.h"

#include <cerrno>

#include "platform/file_error.h"
#include "platform/windows/win32.h"

namespace platform {
namespace {

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The file behind a handle, for telling whether the name still leads to it.
bool same_file(HANDLE held, const std::filesystem::path& path) {
    const HANDLE named = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = ::GetFileInformationByHandle(held, &a) && ::GetFileInformationByHandle(named, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

}  // namespace

ScratchLock& ScratchLock::operator=(ScratchLock&& other) noexcept {
    if (this != &other) {
        if (held()) ::CloseHandle(as_handle(handle_));  // closing drops the lock
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}

ScratchLock::~ScratchLock() {
    if (held()) ::CloseHandle(as_handle(handle_));
}

std::optional<ScratchLock> try_lock_scratch_folder(const std::filesystem::path& folder) {
    const auto path = folder / kScratchLockFileName;
    for (;;) {
        const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                            nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A file waiting to go cannot even be looked at; a folder, or a
            // file this user may not open, can.
            const DWORD attributes = ::GetFileAttributesW(path.c_str());
            const bool delete_pending = attributes == INVALID_FILE_ATTRIBUTES;
            if (error == ERROR_ACCESS_DENIED && !delete_pending && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                throw FileError("use the lock file", path, EISDIR, "it is a folder");
            }
            // A lock file deleted by the holder before us (the exit cleanup
            // deletes it) cannot be opened until its last handle closes: as
            // good as held.
            if (error == ERROR_ACCESS_DENIED && delete_pending) return std::nullopt;
            throw win32::file_error("open the lock file", path, error);
        }
        ScratchLock lock(reinterpret_cast<std::intptr_t>(handle));
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            throw FileError("use the lock file", path, EINVAL, "not an ordinary file");
        }
        OVERLAPPED whole{};
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return std::nullopt;
            throw win32::file_error("lock", path, error);
        }
        // A lock on a file that has lost its name guards nothing: take the
        // lock again on the file that now has the name.
        if (same_file(handle, path)) return lock;
    }
}

void remove_scratch_lock_file(const std::filesystem::path& folder, const ScratchLock& lock) noexcept {
    if (lock.held()) ::DeleteFileW((folder / kScratchLockFileName).c_str());
}

}  // namespace platform
