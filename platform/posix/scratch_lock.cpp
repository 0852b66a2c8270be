#include "platform/scratch_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace platform {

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

std::optional<ScratchLock> try_lock_scratch_folder(const std::filesystem::path& folder) {
    const auto path = folder / kScratchLockFileName;
    for (;;) {
        // Not following a planted link, and not waiting on a planted FIFO.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) throw FileError("open the lock file", path, errno);
        ScratchLock lock(fd);
        struct stat held {};
        if (::fstat(fd, &held) != 0) throw FileError("inspect the lock file", path, errno);
        if (!S_ISREG(held.st_mode)) throw FileError("use the lock file (not a regular file)", path, EINVAL);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno == EWOULDBLOCK) return std::nullopt;
            throw FileError("lock", path, errno);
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
