// The files a write has under way, for the interrupt cleanup to remove, and
// the steps each system's backend takes to put them in place. Inside the
// platform layer only: callers use files_written_together.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"

namespace platform {

// One file of a FilesWrittenTogether, from its check to its rename.
struct PlannedFile {
    std::filesystem::path given;   // the target as the caller named it
    std::filesystem::path target;  // where it goes, links followed
    std::filesystem::path folder;  // the target's folder
    // The folder, opened once for the whole set while it is committed (POSIX:
    // a descriptor its names are made relative to); -1 (detail::kNoFolder)
    // when it could not be opened, and names then go by whole path.
    std::intptr_t folder_handle = -1;
    std::vector<std::uint8_t> bytes;
    bool replaces = false;         // an older file is there now
    std::uint32_t kept = 0;        // the old file's mode (POSIX) or marks (Windows) the new one keeps
    bool flush = false;            // goes to the disk before the rename
    std::filesystem::path temporary;  // the new bytes, until renamed
    // The new file's identity: an undo touches the target only while it is
    // still this file, never a deck another writer has put there since.
    std::optional<FileIdentity> written;
    std::filesystem::path old_copy;   // a second name of the old file while the set is renamed
    bool renamed = false;
};

namespace detail {

// Holds back the interrupts the cleanup handles while it lives, so that a
// temporary file is never created, renamed or deleted without the cleanup
// knowing of it. Not to be nested.
class InterruptsHeld {
public:
    InterruptsHeld() noexcept;
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    alignas(8) unsigned char saved_[128];  // POSIX: the thread's signal mask before
};

// Room for `count` files to remove on an interrupt, made before any is
// named (so that naming one never allocates while an interrupt may come).
void reserve_removals_on_interrupt(std::size_t count);
// Names one more file an interrupt must remove; called while interrupts are held.
void remove_on_interrupt(const std::filesystem::path& path) noexcept;
// Forgets every file named; called while interrupts are held.
void remove_nothing_on_interrupt() noexcept;

// The backend's steps, in the order FilesWrittenTogether takes them. A
// handle is the system's handle of an open temporary file.
void check_target(PlannedFile& file);  // fills target, folder, replaces, kept; raises
// A folder of the set, opened once before anything is made in it, or
// kNoFolder; closed when the set is committed or has failed.
inline constexpr std::intptr_t kNoFolder = -1;
std::intptr_t open_folder(const std::filesystem::path& folder) noexcept;
void close_folder(std::intptr_t handle) noexcept;
// Holds a folder of the set (its handle, or its identity where there is no
// handle) against every other call of this tool writing there, from before
// its leftovers are swept until its files are in place or undone; waits up
// to `patience` for another call to let go, then raises FileError naming
// `shown`. kNoLock where the folder cannot be locked (a folder the user may
// write to but not list).
inline constexpr std::intptr_t kNoLock = -1;
std::intptr_t lock_folder(std::intptr_t handle, const FileIdentity& folder, std::chrono::milliseconds patience,
                          const std::filesystem::path& shown);
void unlock_folder(std::intptr_t lock) noexcept;
// Run only while the folder is locked: no other call of this tool is then
// writing there, and what it finds was left by a killed one.
void remove_stale_temporaries(const std::filesystem::path& folder, std::intptr_t handle) noexcept;
std::intptr_t create_temporary(PlannedFile& file);  // sets `temporary`, named for the interrupt cleanup
void write_temporary(std::intptr_t handle, const PlannedFile& file);
void start_flush(std::intptr_t handle) noexcept;   // begins writing back, without waiting
void finish_and_close(std::intptr_t handle, const PlannedFile& file, bool flush);  // raises
// Whether the system can flush whole file systems at once (Linux: syncfs).
// Each is flushed through a temporary file of its own, whose handle stays
// open until then (a folder the user may write to but not list cannot
// itself be opened): `keep_or_close` keeps a written temporary's handle in
// `flushers` when it is the first of its file system, else closes it;
// `flush_file_systems` flushes through each and closes them. Both raise
// naming `file` or `shown`.
bool can_flush_file_systems() noexcept;
void keep_or_close(std::intptr_t handle, const PlannedFile& file, std::vector<std::intptr_t>& flushers);
void flush_file_systems(std::vector<std::intptr_t>& flushers, const std::filesystem::path& shown);
void close_quietly(std::intptr_t handle) noexcept;
void keep_old_copy(PlannedFile& file) noexcept;    // sets `old_copy` where the system allows it
void replace(const PlannedFile& file);             // the rename; raises
// Undoes `replace` while the target is still this set's new file: the old
// copy back, or the new file gone.
void restore(const PlannedFile& file) noexcept;
// Removes a file of the set beside its target (a temporary, an old copy),
// through the folder's handle while there is one: a folder renamed meanwhile
// loses it all the same.
void remove_quietly(const PlannedFile& file, const std::filesystem::path& path) noexcept;
void flush_folder(const std::filesystem::path& folder, std::intptr_t handle, const std::filesystem::path& shown);

// The tool's own temporary names: ".quizdeck-NAME." then six letters or
// digits, then ".tmp". `name` is the target's file name, or "deck" when
// too long to fit.
std::string temporary_prefix(const std::string& name);
bool is_temporary_name(std::string_view entry);
inline constexpr std::string_view kTemporaryLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::string_view kTemporarySuffix = ".tmp";
// Six letters or digits, new at every call.
std::string temporary_letters();

}  // namespace detail
}  // namespace platform
