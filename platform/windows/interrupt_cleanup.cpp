// Ctrl-C, Ctrl-Break, a closed console window, a logoff or a shutdown: the
// system calls the handler on a thread of its own; it removes the temporary
// file of a deck being written, then lets the program end as it would have.
#include "platform/interrupt_cleanup.h"

#include <string>
#include <vector>

#include "platform/file_being_written.h"
#include "platform/windows/win32.h"

namespace platform {
namespace {

SRWLOCK turn = SRWLOCK_INIT;
std::vector<std::wstring> pending_paths;  // read and changed only while holding `turn`

BOOL WINAPI remove_pending_file(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Kept until the program has ended, so no new temporary file starts.
        ::AcquireSRWLockExclusive(&turn);
        for (const std::wstring& path : pending_paths) ::DeleteFileW(path.c_str());
        pending_paths.clear();
        return FALSE;  // the next handler, in the end the system's, ends the program
    default:
        return FALSE;
    }
}

}  // namespace

void install_interrupt_cleanup() {
    // A program started with Ctrl-C ignored is never called for it: it stays ignored.
    ::SetConsoleCtrlHandler(remove_pending_file, TRUE);
}

namespace detail {

InterruptsHeld::InterruptsHeld() noexcept { ::AcquireSRWLockExclusive(&turn); }

InterruptsHeld::~InterruptsHeld() { ::ReleaseSRWLockExclusive(&turn); }

void reserve_removals_on_interrupt(std::size_t count) {
    const InterruptsHeld held;
    pending_paths.reserve(count);
}

void remove_on_interrupt(const std::filesystem::path& path) noexcept {
    try {
        pending_paths.push_back(path.native());
    } catch (...) {
        // no memory for the name: a later write removes the file when stale
    }
}

void remove_nothing_on_interrupt() noexcept { pending_paths.clear(); }

}  // namespace detail
}  // namespace platform
