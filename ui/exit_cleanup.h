// What the window leaves behind when it closes: nothing of the Write
// command's scratch files, wherever the platform lets them go.
#pragma once

#include <filesystem>

#include "platform/scratch_lock.h"

namespace ui {

// Deletes the one file `Path`; every error (no such file, no permission,
// file in use) is ignored.
void RKill(const std::filesystem::path& Path) noexcept;

// Deletes the three scratch files by name from the folder the Write command
// keeps them in, whether or not a run ever made them, and the lock file the
// Write runs share. A Write run of another window in the same folder is
// waited for, never cut into; a lock held past platform::kScratchLockPatience
// (by a program that does not let go) leaves the files where they are, so
// the window still closes at once. Shows nothing.
void exit_cleanup() noexcept;

// The same in the given scratch folder.
void exit_cleanup(const std::filesystem::path& folder) noexcept;

// The same with the folder's lock held already (a window that waited for it
// from its event loop).
void exit_cleanup(const std::filesystem::path& folder, const platform::ScratchLock& held) noexcept;

}  // namespace ui
