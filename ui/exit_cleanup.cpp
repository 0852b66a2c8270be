#include "ui/exit_cleanup.h"

#include "platform/file_channels.h"
#include "platform/scratch_folder.h"
#include "platform/scratch_lock.h"

namespace ui {

void RKill(const std::filesystem::path& Path) noexcept { platform::delete_file_quietly(Path); }

void exit_cleanup(const std::filesystem::path& folder) noexcept {
    platform::ScratchLock lock;
    try {
        // Never in the middle of another window's Write run, which needs
        // its scratch files until it ends.
        lock = platform::lock_scratch_folder(folder);
    } catch (...) {
        return;  // better to leave the files than to pull them from under a run
    }
    exit_cleanup(folder, lock);
}

void exit_cleanup(const std::filesystem::path& folder, const platform::ScratchLock& held) noexcept {
    for (const char* name : platform::kScratchFileNames) RKill(folder / name);
    platform::remove_scratch_lock_file(folder, held);
}

void exit_cleanup() noexcept {
    std::filesystem::path folder;
    try {
        folder = platform::scratch_folder();
    } catch (...) {
        return;  // no scratch folder could be had, so no run made any files
    }
    exit_cleanup(folder);
}

}  // namespace ui
