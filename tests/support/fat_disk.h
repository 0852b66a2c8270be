// A small FAT disk, as on a USB stick, mounted for one test through FUSE
// (mkfs.vfat and fusefat, Debian's dosfstools and fusefat): a folder that
// takes names in any case as one. Linux only; a system that cannot mount it
// (no /dev/fuse, no rights) leaves it unmounted, with why, for the test to skip.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"

namespace testing_support {

class FatDisk {
public:
    FatDisk() {
        const auto image = folder_ / "stick.img";
        std::filesystem::create_directory(mounted_);
        const std::string make = "truncate -s 8M " + shell_quoted(image.string()) + " && mkfs.vfat " +
                                 shell_quoted(image.string()) + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            why_not_ = "mkfs.vfat (dosfstools) could not make a FAT image";
            return;
        }
        const std::string mount = "fusefat -o rw+ " + shell_quoted(image.string()) + " " +
                                  shell_quoted(mounted_.string()) + " >/dev/null 2>&1";
        if (std::system(mount.c_str()) != 0) {
            why_not_ = "fusefat could not mount a FAT image here (needs fusefat and /dev/fuse)";
            return;
        }
        is_mounted_ = true;
    }
    ~FatDisk() {
        if (is_mounted_) {
            const std::string unmount = "fusermount -u " + shell_quoted(mounted_.string()) + " >/dev/null 2>&1";
            (void)std::system(unmount.c_str());
        }
    }
    FatDisk(const FatDisk&) = delete;
    FatDisk& operator=(const FatDisk&) = delete;

    // Why it is not mounted, or none.
    std::optional<std::string> why_not() const {
        if (is_mounted_) return std::nullopt;
        return why_not_;
    }
    const std::filesystem::path& path() const { return mounted_; }

private:
    TempFolder folder_;
    std::filesystem::path mounted_ = folder_ / "stick";
    bool is_mounted_ = false;
    std::string why_not_;
};

}  // namespace testing_support
