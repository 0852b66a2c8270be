// Replacing a deck on Windows: the new bytes go to a new file beside the
// target, are flushed to the disk, and one MoveFileExW puts the file in the
// target's place. The move either happens whole or not at all, so the old deck
// survives every failure (a deck held open by another program without
// sharing, a read-only deck, a full disk...).
#include "platform/atomic_file.h"

#include <cerrno>
#include <string>

#include "platform/windows/win32.h"

namespace platform {
namespace {

// A name no other file in the folder has yet, tried until one is free.
std::filesystem::path create_sibling(const std::filesystem::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
    const std::wstring name = target.filename().wstring();
    // Named after the deck so a leftover after a power cut is recognisable; a
    // name near the length limit gets a short one instead.
    const std::wstring stem = name.size() <= 200 ? L"." + name + L"." : L".quizdeck-";
    unsigned long long seed = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64();
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        wchar_t suffix[7];
        for (int i = 0; i < 6; ++i) {
            suffix[i] = L"abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> (8 + 5 * i)) % 36];
        }
        suffix[6] = L'\0';
        const auto candidate = folder / (stem + suffix);
        const HANDLE handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            return candidate;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            throw win32::file_error("create a file beside", target, error);
        }
    }
    throw win32::file_error("create a file beside", target, ERROR_FILE_EXISTS);
}

// A deck another program holds open without sharing cannot be replaced,
// and the move says only "access denied": asking for the deck the way the
// move does tells that case apart, so the user hears what to close.
DWORD why_not_replaced(const std::filesystem::path& target, DWORD error) {
    if (error != ERROR_ACCESS_DENIED) return error;
    const HANDLE handle = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return error;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

}  // namespace

void write_file_atomically(FileChannels& channels, int channel, const std::filesystem::path& target,
                           std::span<const std::uint8_t> bytes, Durability durability) {
    if (target.filename().empty()) throw FileError("write to", target, EISDIR);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw FileError("write to", target, EISDIR);
        // A deck the user made read-only is not swapped out behind their back.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            throw FileError("replace", target, EACCES, "the file is read-only");
        }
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
            if (kept != 0) ::SetFileAttributesW(temporary.c_str(), kept);
        }
        DWORD flags = MOVEFILE_REPLACE_EXISTING;
        if (durability == Durability::Flush) flags |= MOVEFILE_WRITE_THROUGH;
        if (!::MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
            throw win32::file_error("replace", target, why_not_replaced(target, ::GetLastError()));
        }
    } catch (...) {
        channels.close_quietly(channel);
        delete_file_quietly(temporary);
        throw;
    }
}

}  // namespace platform
