// Replacing a deck on Windows: the new bytes go to a new file beside the
// target, are flushed to the disk, and one MoveFileExW puts the file in the
// target's place. The move either happens whole or not at all, so the old deck
// survives every failure (a deck held open by another program without
// sharing, a read-only deck, a full disk...).
#include "platform/atomic_file.h"

#include <cerrno>
#include <string>

#include "platform/windows/file_being_written.h"
#include "platform/windows/win32.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A temporary file this old was left by a write that never finished.
constexpr unsigned long long kStaleAfter100ns = 60ULL * 10'000'000ULL;

constexpr wchar_t kSuffixLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";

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
    // A reserved name (CON, NUL, COM1, and on older Windows con.8xp too) is
    // a device whatever the folder: the system's own full path for it says so.
    wchar_t full[16] = {};
    const DWORD length = ::GetFullPathNameW(target.c_str(), 16, full, nullptr);
    if (length > 0 && length < 16 && std::wstring_view(full).starts_with(L"\\\\.\\")) return true;
    const HANDLE handle = ::CreateFileW(win32::long_path(target).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;  // nothing there yet, or the write will say why
    const bool device = ::GetFileType(handle) != FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return device;
}

// `.NAME.` and six letters or digits: the name create_sibling gives a
// temporary file of this deck.
bool is_temporary_of(const std::wstring& entry, const std::wstring& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        if (std::wstring_view(kSuffixLetters).find(entry[i]) == std::wstring_view::npos) return false;
    }
    return true;
}

// Removes what killed or cut-off writes of this deck left beside it: plain
// files of the temporary name pattern, untouched for a minute.
void remove_stale_temporaries(const fs::path& folder, const std::wstring& prefix) noexcept {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(win32::long_path(folder / (prefix + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now_time{};
    ::GetSystemTimeAsFileTime(&now_time);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        if (!is_temporary_of(found.cFileName, prefix)) continue;
        if (ticks(now_time) - ticks(found.ftLastWriteTime) < kStaleAfter100ns) continue;
        ::DeleteFileW(win32::long_path(folder / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// An empty file with a name no other file in the folder has yet, known to
// the interrupt cleanup from the moment it exists.
fs::path create_sibling(const fs::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    const std::wstring name = target.filename().wstring();
    // Named after the deck so a leftover after a power cut is recognisable; a
    // name near the length limit gets a short one instead.
    const bool named_after_deck = name.size() <= 200;
    const std::wstring prefix = named_after_deck ? L"." + name + L"." : L".quizdeck-";
    if (named_after_deck) remove_stale_temporaries(folder, prefix);
    unsigned long long seed = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
                              reinterpret_cast<std::uintptr_t>(&seed);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::wstring suffix(6, L'a');
        for (int i = 0; i < 6; ++i) suffix[i] = kSuffixLetters[(seed >> (16 + 7 * i)) % 36];
        const auto candidate = folder / (prefix + suffix);
        DWORD error = ERROR_SUCCESS;
        {
            const windows::InterruptsHeld held;
            const HANDLE handle = ::CreateFileW(win32::long_path(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                windows::remove_on_interrupt(candidate);
                ::CloseHandle(handle);
                return candidate;
            }
            error = ::GetLastError();
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            throw win32::file_error("create a file beside", target, error);
        }
    }
    throw win32::file_error("create a file beside", target, ERROR_FILE_EXISTS);
}

// A deck another program holds open without sharing cannot be replaced,
// and the move says only "access denied": asking for the deck the way the
// move does tells that case apart, so the user hears what to close.
DWORD why_not_replaced(const fs::path& target, DWORD error) {
    if (error != ERROR_ACCESS_DENIED) return error;
    const HANDLE handle = ::CreateFileW(win32::long_path(target).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return error;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

}  // namespace

void write_file_atomically(FileChannels& channels, int channel, const fs::path& given_target,
                           std::span<const std::uint8_t> bytes, Durability durability) {
    if (given_target.filename().empty()) throw FileError("write to", given_target, EISDIR);
    // Windows drops a final dot or space from a file's name: "deck." would be
    // written as "deck", under a name the user did not give.
    const std::wstring name = given_target.filename().native();
    if (name != L"." && name != L".." && (name.back() == L'.' || name.back() == L' ')) {
        throw FileError("write to", given_target, EINVAL,
                        "Windows drops a final dot or space from a file name; give the name without it");
    }
    const fs::path target = followed_through_links(given_target, ::GetFileAttributesW(win32::long_path(given_target).c_str()));
    const DWORD attributes = ::GetFileAttributesW(win32::long_path(target).c_str());
    // A folder or a device is never swapped for a file.
    if (is_not_ordinary_file(target, attributes)) throw NotRegularFileError(given_target);
    // A deck the user made read-only is not swapped out behind their back.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw FileError("replace", given_target, EACCES, "the file is read-only");
    }

    const auto temporary = create_sibling(target);
    try {
        channels.open_for_writing_by_position(temporary, channel);
        if (!bytes.empty()) channels.put_bytes(channel, 1, bytes);
        if (durability == Durability::Flush) channels.sync(channel);
        channels.close(channel);
        // The old deck's hidden or archive marks stay with the deck.
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
            if (kept != 0) ::SetFileAttributesW(win32::long_path(temporary).c_str(), kept);
        }
        DWORD flags = MOVEFILE_REPLACE_EXISTING;
        if (durability == Durability::Flush) flags |= MOVEFILE_WRITE_THROUGH;
        const windows::InterruptsHeld held;
        if (!::MoveFileExW(win32::long_path(temporary).c_str(), win32::long_path(target).c_str(), flags)) {
            throw win32::file_error("replace", given_target, why_not_replaced(target, ::GetLastError()));
        }
        windows::remove_nothing_on_interrupt();
    } catch (...) {
        channels.close_quietly(channel);
        const windows::InterruptsHeld held;
        delete_file_quietly(temporary);
        windows::remove_nothing_on_interrupt();
        throw;
    }
}

}  // namespace platform
