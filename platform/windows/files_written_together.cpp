// Writing files together on Windows: new files made with CREATE_NEW beside
// each target, flushed with FlushFileBuffers, and moved into place with
// MoveFileExW, which either happens whole or not at all; a hard link keeps
// each old file while a set is moved, so that a failure can put it back. A
// deck another program holds open without sharing is found before anything
// is written.
#include "platform/files_written_together.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/file_being_written.h"
#include "platform/file_channels.h"
#include "platform/native_path.h"
#include "platform/windows/win32.h"

namespace platform::detail {
namespace {

namespace fs = std::filesystem;

// A temporary file this old was left by a write that never finished.
constexpr unsigned long long kStaleAfter100ns = 60ULL * 10'000'000ULL;

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path(L"."); }

// The file the deck goes in place of: a symbolic link is followed to where it
// points (a deck linked into a synced folder must keep that copy current),
// and the link itself stays as it is.
fs::path followed_through_links(const fs::path& target, DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return target;
    const HANDLE handle = ::CreateFileW(win32::long_path(target).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) win32::raise_last_error("follow the link", target);
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (length == 0 || length >= final.size()) throw win32::file_error("follow the link", target, error);
    final.resize(length);
    return fs::path(final);
}

// Whether something other than an ordinary file (a folder, a device such as
// NUL or COM1) is under the target's name.
bool is_not_ordinary_file(const fs::path& target, DWORD attributes) {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    if (!win32::reserved_device(target).empty()) return true;
    const HANDLE handle = ::CreateFileW(win32::long_path(target).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;  // nothing there yet, or the write will say why
    const bool device = ::GetFileType(handle) != FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return device;
}

// A deck another program holds open without sharing cannot be replaced, and
// the move would say only "access denied": asking for the deck the way the
// move does finds that case before anything is written, so the user hears
// what to close.
void check_replaceable(const fs::path& target, const fs::path& given) {
    const HANDLE handle = ::CreateFileW(win32::long_path(target).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION) throw win32::file_error("replace", given, error);
}

DWORD why_not_replaced(const fs::path& target, DWORD error) {
    if (error != ERROR_ACCESS_DENIED) return error;
    try {
        check_replaceable(target, target);
    } catch (const FileError&) {
        return ERROR_SHARING_VIOLATION;
    }
    return error;
}

fs::path temporary_name(const PlannedFile& file) {
    return file.folder / path_from_utf8(temporary_prefix(utf8_from_path(file.target.filename())) +
                                        temporary_letters() + std::string(kTemporarySuffix));
}

}  // namespace

void check_target(PlannedFile& file) {
    if (file.given.filename().empty()) throw FileError("write to", file.given, EISDIR);
    // Windows drops a final dot or space from a file's name: "deck." would be
    // written as "deck", under a name the user did not give.
    const std::wstring name = file.given.filename().native();
    if (name != L"." && name != L".." && (name.back() == L'.' || name.back() == L' ')) {
        throw FileError("write to", file.given, EINVAL,
                        "Windows drops a final dot or space from a file name; give the name without it");
    }
    file.target = followed_through_links(file.given, ::GetFileAttributesW(win32::long_path(file.given).c_str()));
    file.folder = folder_of(file.target);
    const DWORD attributes = ::GetFileAttributesW(win32::long_path(file.target).c_str());
    // A folder or a device is never swapped for a file.
    if (is_not_ordinary_file(file.target, attributes)) throw NotRegularFileError(file.given);
    file.replaces = attributes != INVALID_FILE_ATTRIBUTES;
    if (!file.replaces) return;
    // A deck the user made read-only is not swapped out behind their back.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw FileError("replace", file.given, EACCES, "the file is read-only");
    }
    check_replaceable(file.target, file.given);
    // The old deck's hidden or archive marks stay with the deck.
    file.kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
}

// Windows names every file by its whole path: no folder is held open.
std::intptr_t open_folder(const fs::path&) noexcept { return kNoFolder; }
void close_folder(std::intptr_t) noexcept {}

// Windows holds no folder open: the lock is a mutex of this session named
// after the folder's identity, which every path to the folder shares. A call
// that is killed lets go of it (the next one finds it abandoned, and takes it).
std::intptr_t lock_folder(std::intptr_t, const FileIdentity& folder, std::chrono::milliseconds patience,
                          const fs::path& shown) {
    const std::wstring name = L"Local\\quizdeck-folder-" + std::to_wstring(folder.volume) + L"-" +
                              std::to_wstring(folder.file);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return kNoLock;
    const DWORD waited = ::WaitForSingleObject(mutex, static_cast<DWORD>(patience.count()));
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return reinterpret_cast<std::intptr_t>(mutex);
    ::CloseHandle(mutex);
    if (waited == WAIT_TIMEOUT) {
        throw FileError("write in the folder of", shown, EWOULDBLOCK,
                        "another quizdeck is writing there and has not finished; try again once it has");
    }
    return kNoLock;
}

void unlock_folder(std::intptr_t lock) noexcept {
    ::ReleaseMutex(as_handle(lock));
    ::CloseHandle(as_handle(lock));
}

void remove_stale_temporaries(const fs::path& folder, std::intptr_t) noexcept {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(win32::long_path(folder / L".quizdeck-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now_time{};
    ::GetSystemTimeAsFileTime(&now_time);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        if (!is_temporary_name(win32::narrow(found.cFileName))) continue;
        if (ticks(now_time) - ticks(found.ftLastWriteTime) < kStaleAfter100ns) continue;
        ::DeleteFileW(win32::long_path(folder / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

std::intptr_t create_temporary(PlannedFile& file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = temporary_name(file);
        DWORD error = ERROR_SUCCESS;
        {
            const InterruptsHeld held;
            const HANDLE handle = ::CreateFileW(win32::long_path(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                remove_on_interrupt(candidate);
                file.temporary = candidate;
                BY_HANDLE_FILE_INFORMATION info{};
                if (::GetFileInformationByHandle(handle, &info)) {
                    file.written = FileIdentity{info.dwVolumeSerialNumber,
                                                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
                }
                return reinterpret_cast<std::intptr_t>(handle);
            }
            error = ::GetLastError();
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            throw win32::file_error("create a file beside", file.given, error);
        }
    }
    throw win32::file_error("create a file beside", file.given, ERROR_FILE_EXISTS);
}

void write_temporary(std::intptr_t handle, const PlannedFile& file) {
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(file.bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(as_handle(handle), file.bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            win32::raise_last_error("write", file.given);
        }
        done += written;
    }
}

void start_flush(std::intptr_t) noexcept {}  // Windows has no write-back without waiting

void finish_and_close(std::intptr_t handle, const PlannedFile& file, bool flush) {
    const bool flushed = !flush || ::FlushFileBuffers(as_handle(handle));
    const DWORD error = ::GetLastError();
    const bool closed = ::CloseHandle(as_handle(handle));
    if (!flushed) throw win32::file_error("write", file.given, error);
    if (!closed) win32::raise_last_error("write", file.given);
    if (file.kept != 0) ::SetFileAttributesW(win32::long_path(file.temporary).c_str(), file.kept);
}

void close_quietly(std::intptr_t handle) noexcept { ::CloseHandle(as_handle(handle)); }

// Flushing a whole volume takes an administrator: each file is flushed itself.
bool can_flush_file_systems() noexcept { return false; }
void keep_or_close(std::intptr_t handle, const PlannedFile& file, std::vector<std::intptr_t>&) {
    finish_and_close(handle, file, false);
}
void flush_file_systems(std::vector<std::intptr_t>&, const fs::path&) {}

void keep_old_copy(PlannedFile& file) noexcept {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = temporary_name(file);
        const InterruptsHeld held;
        if (::CreateHardLinkW(win32::long_path(candidate).c_str(), win32::long_path(file.target).c_str(), nullptr)) {
            remove_on_interrupt(candidate);
            file.old_copy = candidate;
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return;  // FAT: renamed last
    }
}

void replace(const PlannedFile& file) {
    DWORD flags = MOVEFILE_REPLACE_EXISTING;
    if (file.flush) flags |= MOVEFILE_WRITE_THROUGH;
    if (!::MoveFileExW(win32::long_path(file.temporary).c_str(), win32::long_path(file.target).c_str(), flags)) {
        throw win32::file_error("replace", file.given, why_not_replaced(file.target, ::GetLastError()));
    }
}

void restore(const PlannedFile& file) noexcept {
    if (!file.written || file_identity(file.target) != file.written) return;  // another writer's deck stays
    if (!file.old_copy.empty()) {
        ::MoveFileExW(win32::long_path(file.old_copy).c_str(), win32::long_path(file.target).c_str(), MOVEFILE_REPLACE_EXISTING);
    } else if (!file.replaces) {
        ::DeleteFileW(win32::long_path(file.target).c_str());
    }
}

void remove_quietly(const PlannedFile&, const fs::path& path) noexcept {
    ::DeleteFileW(win32::long_path(path).c_str());
}

// MOVEFILE_WRITE_THROUGH has already flushed each move; a folder cannot be
// flushed on its own.
void flush_folder(const fs::path&, std::intptr_t, const fs::path&) {}

}  // namespace platform::detail
