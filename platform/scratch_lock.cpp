#include "platform/scratch_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_error.h"

namespace platform {
namespace {

// Between two tries for a held lock: short, so that a waiter behind another
// window's quick runs gets its turn between them.
constexpr std::chrono::milliseconds kLongestPause{10};

}  // namespace

ScratchLock lock_scratch_folder(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, kLongestPause)) {
        if (auto lock = try_lock_scratch_folder(folder)) return std::move(*lock);
        if (std::chrono::steady_clock::now() >= deadline) {
            throw FileError("lock", folder / kScratchLockFileName, EAGAIN, "another program has held it for too long");
        }
        std::this_thread::sleep_for(pause);
    }
}

}  // namespace platform
