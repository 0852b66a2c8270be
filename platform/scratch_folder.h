// Where the Write command keeps its three scratch files and where the
// window's exit cleanup looks for them: one function, so both agree.
//
// POSIX: the program's own folder when it is the user's own (owned by the
// user, writable by nobody else, not a folder of the system such as
// /usr/bin); otherwise a private folder of the user's own, created
// owner-only: $XDG_RUNTIME_DIR/quizdeck, else $XDG_CACHE_HOME/quizdeck, else
// ~/.cache/quizdeck. A folder others may write into is never used: the
// scratch names are fixed, and a link planted there under one of them would
// redirect the writes.
//
// Windows: a folder of this user's alone in the user's temporary folder
// (%TEMP%\Quizdeck), so that the scratch files of a window that was ended
// from the Task Manager stay out of the install folder, which uninstalling
// then removes whole; without a temporary folder, the program's folder where
// files can be made, else %LOCALAPPDATA%\Quizdeck.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kScratchFileNames[3] = {"~tmp1.tmp", "~tmp2.tmp", "~tmp3.tmp"};

struct ScratchFolderInputs {
    std::filesystem::path program_folder;
#ifdef _WIN32
    std::optional<std::string> local_app_data;  // %LOCALAPPDATA%, UTF-8
    std::optional<std::string> temporary_folder;  // the user's, as GetTempPathW gives it, UTF-8
#else
    std::optional<std::string> xdg_runtime_dir;
    std::optional<std::string> xdg_cache_home;
    std::optional<std::string> home;
#endif
};

// The inputs of this process: its executable's folder and its environment.
ScratchFolderInputs current_scratch_folder_inputs();

// Chooses the folder, creating the private one if needed (owner-only).
// Raises platform::FileError when no safe folder can be had.
std::filesystem::path choose_scratch_folder(const ScratchFolderInputs& inputs);

// choose_scratch_folder(current_scratch_folder_inputs()).
std::filesystem::path scratch_folder();

}  // namespace platform
