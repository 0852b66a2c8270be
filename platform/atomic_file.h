// Replacing a deck without ever losing the old one: the new bytes go to a
// uniquely named file beside the target, and only when every byte is on disk
// does one rename put it in the target's place. On any failure the temporary
// file is removed and the old deck stays exactly as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/file_channels.h"

namespace platform {

enum class Durability {
    Flush,    // fsync the new file before the rename (survives a power cut)
    NoFlush,  // leave it to the system
};

// Writes `bytes` as the new content of `target` through `channel` of
// `channels`. Raises platform::FileError; the target is then untouched.
// A write-protected target is refused rather than replaced. A target that is
// a link gets the deck where the link points, and stays a link. A target
// that is not a regular file (a device, a FIFO, a folder) is refused with
// NotRegularFileError. Temporary files of this target that an earlier,
// killed write left (older than a minute, the user's own) are removed.
void write_file_atomically(FileChannels& channels, int channel, const std::filesystem::path& target,
                           std::span<const std::uint8_t> bytes, Durability durability = Durability::Flush);

}  // namespace platform
