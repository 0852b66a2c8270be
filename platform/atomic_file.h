// Replacing a deck without ever losing the old one: the new bytes go to a
// uniquely named file beside the target, and only when every byte is on disk
// does one rename put it in the target's place. On any failure the temporary
// file is removed and the old deck stays exactly as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/files_written_together.h"

namespace platform {

// Writes `bytes` as the new content of `target`: FilesWrittenTogether with
// one file, whose rules (links, devices, write protection, leftovers of
// killed writes) hold. Raises platform::FileError; the target is then untouched.
void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           Durability durability = Durability::Flush);

}  // namespace platform
