// The temporary file a deck is being written into, for the interrupt
// cleanup to remove. Inside the Windows backend only.
#pragma once

#include <filesystem>

namespace platform::windows {

// Keeps the console's Ctrl-C (or a closed console window) waiting while it
// lives, so that a temporary file is never created, renamed or deleted
// without the cleanup knowing of it. The cleanup runs on a thread of its own
// and takes its turn after this. Not to be nested.
class InterruptsHeld {
public:
    InterruptsHeld() noexcept;
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

// Names the file an interrupt must remove (one at a time), or none. Called
// while interrupts are held.
void remove_on_interrupt(const std::filesystem::path& path) noexcept;
void remove_nothing_on_interrupt() noexcept;

}  // namespace platform::windows
