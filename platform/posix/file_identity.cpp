/*
 * Tells files apart by device and inode instead of by spelling, and tells whether a folder takes
 * names differing only in case as the same. The second answer comes from the file system's type,
 * then for FUSE from the mount table, and otherwise from a flag on the folder itself. Whatever
 * cannot be found out counts as case-sensitive.
 */
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <fstream>
#include <sstream>
#include <string>
#endif

namespace platform {
namespace {

// An inode number is unique only within its device, so both numbers are kept.
FileIdentity identity_of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// The file system types whose names are compared in any case.
bool is_case_blind_type(const std::string& type) {
    static const char* const kCaseBlind[] = {"vfat",   "msdos",      "exfat", "ntfs",  "ntfs3",  "ntfs-3g", "hfs",
                                             "hfsplus", "fusefat",   "fuseblk", "hfsfuse", "apfs", "cifs",  "smb3",
                                             "smbfs",  "fuse.fusefat", "fuse.exfat", "fuse.ntfs-3g", "fuse.ntfs",
                                             "fuse.hfsfuse", "fuse.apfs-fuse", "fuse.vfat"};
    for (const char* known : kCaseBlind) {
        if (type == known) return true;
    }
    return false;
}

// The type of the mount the device `device` is mounted from, as
// /proc/self/mountinfo names it ("fuse.fusefat"); empty when unknown.
std::string mount_type(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    // The third field of a mountinfo line is the device as "major:minor", for example "0:52".
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        if (!(fields >> id >> parent >> numbers) || numbers != wanted) continue;
        // The number of optional fields before the lone dash varies, so the type is found by the
        // dash and not by counting. "41 29 0:52 / /media/stick rw shared:7 - fuse.exfat" gives
        // "fuse.exfat".
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) return {};
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        return type;
    }
    return {};
}
#endif

}  // namespace

// stat follows links, so a link and the file it points to have the same identity; a missing file
// has none.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path) noexcept {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identity_of(info);
}

bool folder_ignores_case(const std::filesystem::path& folder) noexcept {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The strings and streams used for the mount lookup may throw, which would end the program if
    // it left this noexcept function.
    try {
        struct statfs system {};
        if (::statfs(folder.c_str(), &system) != 0) return false;
        // Where f_type is a signed 32-bit word, 0xFF534D42 would arrive negative; the cast lets it
        // match its case.
        switch (static_cast<unsigned long>(system.f_type)) {
        case 0x4d44UL:      // FAT
        case 0x2011BAB0UL:  // exFAT
        case 0x5346544eUL:  // NTFS
        case 0x7366746eUL:  // NTFS (ntfs3)
        case 0x482bUL:      // HFS+
        case 0x4244UL:      // HFS
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x517BUL:      // SMB
            return true;
        case 0x65735546UL: {  // FUSE: the program serving it tells
            struct stat info {};
            // An unknown mount gives an empty type, which matches no entry in the list and so
            // yields false.
            return ::stat(folder.c_str(), &info) == 0 && is_case_blind_type(mount_type(info.st_dev));
        }
        default:
            break;
        }
        // ext4 and f2fs fold names in the folders marked so (chattr +F).
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        // A file system without these flags fails the ioctl, which counts as not marked.
        const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
        ::close(fd);
        return marked;
    } catch (...) {
        return false;
    }
#else
    (void)folder;
    return false;
#endif
}

// Lets input redirected from a file be compared with a path; nullopt when standard input is
// closed.
std::optional<FileIdentity> standard_input_identity() noexcept {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return std::nullopt;
    return identity_of(info);
}

}  // namespace platform
