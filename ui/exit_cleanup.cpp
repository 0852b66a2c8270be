#include "ui/exit_cleanup.h"

#include "platform/file_channels.h"
#include "platform/scratch_folder.h"

namespace ui {

void RKill(const std::filesystem::path& Path) noexcept { platform::delete_file_quietly(Path); }

void exit_cleanup() noexcept {
    std::filesystem::path folder;
    try {
        folder = platform::scratch_folder();
    } catch (...) {
        return;  // no scratch folder could be had, so no run made any files
    }
    for (const char* name : platform::kScratchFileNames) RKill(folder / name);
}

}  // namespace ui
