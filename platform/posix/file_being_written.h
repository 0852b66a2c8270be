// The temporary file a deck is being written into, for the interrupt
// cleanup to remove. Inside the POSIX backend only.
#pragma once

#include <signal.h>

#include <filesystem>

namespace platform::posix {

// Holds back the interrupts the cleanup handles while it lives, so that a
// temporary file is never created, renamed or deleted without the cleanup
// knowing of it.
class InterruptsHeld {
public:
    InterruptsHeld() noexcept;
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t saved_;  // the thread's signal mask before
};

// Names the file an interrupt must remove (one at a time), or none.
void remove_on_interrupt(const std::filesystem::path& path) noexcept;
void remove_nothing_on_interrupt() noexcept;

}  // namespace platform::posix
