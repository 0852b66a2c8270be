// The permissions new files get.
#pragma once

namespace platform {

// New files readable by everyone and writable by their owner (umask 022),
// for a process started with a mask that leaves them unwritable even to
// their owner (the browser's in-memory file system). Nothing on Windows.
void use_usual_file_mode_mask();

}  // namespace platform
