// One Write at a time per scratch folder. The scratch file names are fixed,
// so two windows (or a window and the exit cleanup of another) working in the
// same folder at once would empty and read back each other's files and write
// one window's cards into the other's deck. Every Write run, and every exit
// cleanup, holds this lock for its whole length.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// The name of the (empty) lock file kept in the scratch folder.
inline constexpr const char* kScratchLockFileName = "~tmp.lock";

// Held from lock_scratch_folder() until destroyed (or moved from); the lock
// also ends when the process ends, however it ends.
class ScratchLock {
public:
    ScratchLock() = default;  // holds nothing
    explicit ScratchLock(std::intptr_t handle) : handle_(handle) {}
    ScratchLock(ScratchLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    ScratchLock& operator=(ScratchLock&& other) noexcept;
    ScratchLock(const ScratchLock&) = delete;
    ScratchLock& operator=(const ScratchLock&) = delete;
    ~ScratchLock();

    bool held() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;  // the system's handle of the open lock file
};

// How long a Write or an exit cleanup waits for another one to finish: a run
// takes a fraction of a second, so a lock held longer is held by something
// that is not letting go (a stopped program, another tool holding the file).
inline constexpr std::chrono::milliseconds kScratchLockPatience{3000};

// One try for the lock of `folder`, never waiting: the lock, or nothing
// while another process or thread holds it (for a window, which tries again
// from its event loop). The lock file is created owner-only if missing; a
// lock file that is a link, or not a regular file, is refused. Raises
// platform::FileError.
std::optional<ScratchLock> try_lock_scratch_folder(const std::filesystem::path& folder);

// Holds the lock of `folder` once no other process or thread holds it,
// trying again and again without blocking, for `patience` at most: the
// caller is never frozen behind a holder that does not let go. Raises
// platform::FileError as try_lock_scratch_folder does, also when the lock is
// still held by the end (error number EAGAIN).
ScratchLock lock_scratch_folder(const std::filesystem::path& folder,
                                std::chrono::milliseconds patience = kScratchLockPatience);

// Deletes the lock file of `folder` while `lock` (a lock on that folder) is
// held, ignoring every error, so that a closing window leaves nothing
// behind. Whoever waits for the lock meanwhile gets it afresh, on a new file.
void remove_scratch_lock_file(const std::filesystem::path& folder, const ScratchLock& lock) noexcept;

}  // namespace platform
