#include "platform/scratch_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_error.h"

namespace platform {
namespace {

// Between two tries for a held lock: short, so that a window waiting behind
// another's quick runs gets its turn between them.
constexpr std::chrono::milliseconds kLongestPause{10};

}  // namespace

ScratchLock& ScratchLock::operator=(ScratchLock&& other) noexcept {
    if (this != &other) {
        if (held()) ::close(static_cast<int>(handle_));  // closing drops the flock
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}

ScratchLock::~ScratchLock() {
    if (held()) ::close(static_cast<int>(handle_));
}

ScratchLock lock_scratch_folder(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const auto path = folder / kScratchLockFileName;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Not following a planted link, and not waiting on a planted FIFO.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) throw FileError("open the lock file", path, errno);
        ScratchLock lock(fd);
        struct stat held {};
        if (::fstat(fd, &held) != 0) throw FileError("inspect the lock file", path, errno);
        if (!S_ISREG(held.st_mode)) throw FileError("use the lock file (not a regular file)", path, EINVAL);
        for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, kLongestPause)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
            if (errno != EWOULDBLOCK && errno != EINTR) throw FileError("lock", path, errno);
            if (std::chrono::steady_clock::now() >= deadline) {
                throw FileError("lock", path, EAGAIN, "another program has held it for too long");
            }
            std::this_thread::sleep_for(pause);
        }
        // The holder before us may have deleted the lock file as it left (the
        // exit cleanup does); a lock on a deleted file guards nothing, so take
        // the lock again on the file that now has the name.
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            return lock;
        }
    }
}

void remove_scratch_lock_file(const std::filesystem::path& folder, const ScratchLock& lock) noexcept {
    if (lock.held()) ::unlink((folder / kScratchLockFileName).c_str());
}

}  // namespace platform
