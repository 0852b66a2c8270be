// The Write command: from the card editor's text, the calculator name and the
// output path to a finished deck file, or exactly one message.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "compile/message_box.h"
#include "compile/working_state.h"
#include "platform/atomic_file.h"
#include "platform/scratch_lock.h"

namespace compile {

enum class WriteOutcome {
    Written,  // the deck is in place; nothing was shown
    Stopped,  // a card limit was broken; its message was shown
    Failed,   // "UNKNOWN ERROR!" was shown; the old deck, if any, is untouched
};

struct WriteOptions {
    // Where the scratch files go; by default the shared choice of scratch_folder().
    std::optional<std::filesystem::path> scratch_folder;
    platform::Durability durability = platform::Durability::Flush;
    // How long a run, or a window's exit cleanup, waits for another run in
    // the same scratch folder before it gives up.
    std::chrono::milliseconds lock_patience = platform::kScratchLockPatience;

    // The scratch folder these options name. Raises platform::FileError.
    std::filesystem::path folder() const;
};

// `editor_text` is the editor's Windows-1252 text with CR LF line breaks; one
// final CR LF is removed from it, as the editor then shows it. `name` is the
// calculator name (Windows-1252), `output` the deck's native path.
WriteOutcome write_command(WorkingState& state, std::string& editor_text, std::string_view name,
                           const std::filesystem::path& output, MessageBox& messages,
                           const WriteOptions& options = {});

// The same for a caller that holds the lock of options.folder() already (a
// window, which waits for it from its event loop rather than in here).
WriteOutcome write_command(WorkingState& state, std::string& editor_text, std::string_view name,
                           const std::filesystem::path& output, MessageBox& messages,
                           const platform::ScratchLock& held, const WriteOptions& options = {});

// Puts the laid-out file in place of `output`, never leaving a half-written
// or stale deck behind.
void avoid_semi_overwrite(WorkingState& state, const std::filesystem::path& output,
                          platform::Durability durability);

}  // namespace compile
