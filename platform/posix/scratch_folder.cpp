#include "platform/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_channels.h"
#include "platform/file_error.h"

namespace platform {
namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// Folders of the system itself, where an installed program lives: even root
// keeps no scratch files there.
bool is_system_folder(const std::filesystem::path& folder) {
    static const char* const kSystemTops[] = {"usr", "bin", "sbin", "lib", "lib32", "lib64", "libx32",
                                              "etc", "opt", "boot", "snap"};
    const auto normal = folder.lexically_normal();
    auto part = normal.begin();
    if (part == normal.end() || *part != "/") return false;
    if (++part == normal.end() || part->empty()) return true;  // the root folder itself
    for (const char* top : kSystemTops) {
        if (*part == top) return true;
    }
    return false;
}

// A folder of this user's own that nobody else may write into: owned by the
// user, no write permission for its group or anybody else, and not one of
// the system's folders. Anyone else who could write there could plant a
// link or a FIFO under a scratch name.
bool is_private_enough(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    if (is_system_folder(folder)) return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Makes `folder` if missing and checks that it is a real folder of ours that
// nobody else can enter; tightens its permissions if they are looser.
void make_private_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw FileError("create the scratch folder", folder, errno);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) throw FileError("inspect the scratch folder", folder, errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw FileError("use the scratch folder (not a folder of this user's)", folder, EPERM);
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        throw FileError("make the scratch folder private", folder, errno);
    }
}

std::optional<std::filesystem::path> absolute_or_nothing(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::filesystem::path path(*value);
    if (!path.is_absolute()) return std::nullopt;  // relative XDG paths are to be ignored
    return path;
}

}  // namespace

ScratchFolderInputs current_scratch_folder_inputs() {
    return {program_folder(), environment("XDG_RUNTIME_DIR"), environment("XDG_CACHE_HOME"),
            environment("HOME")};
}

std::filesystem::path choose_scratch_folder(const ScratchFolderInputs& inputs) {
    if (is_private_enough(inputs.program_folder)) return inputs.program_folder;

    if (const auto runtime = absolute_or_nothing(inputs.xdg_runtime_dir); runtime && is_private_enough(*runtime)) {
        const auto folder = *runtime / "quizdeck";
        make_private_folder(folder);
        return folder;
    }

    std::filesystem::path cache;
    if (const auto xdg_cache = absolute_or_nothing(inputs.xdg_cache_home)) {
        cache = *xdg_cache;
    } else if (const auto home = absolute_or_nothing(inputs.home)) {
        cache = *home / ".cache";
    } else {
        throw FileError("find a private scratch folder (no HOME)", inputs.program_folder, ENOENT);
    }
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) {
        throw FileError("create the cache folder", cache, errno);
    }
    const auto folder = cache / "quizdeck";
    make_private_folder(folder);
    return folder;
}

std::filesystem::path scratch_folder() { return choose_scratch_folder(current_scratch_folder_inputs()); }

}  // namespace platform
