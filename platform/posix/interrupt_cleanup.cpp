#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/posix/file_being_written.h"

namespace platform {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Filled before `armed` is set and never changed while it is, so the handler
// reads a whole path; a fixed buffer, since the handler may not allocate.
char pending_path[4096];
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

sigset_t interrupt_set() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal_number : kInterrupts) ::sigaddset(&set, signal_number);
    return set;
}

// Runs in the signal's context: only unlink, signal and raise.
extern "C" void remove_pending_file_and_end(int signal_number) {
    if (armed.load()) ::unlink(pending_path);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);  // delivered with the default action once the handler returns
}

}  // namespace

void install_interrupt_cleanup() {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG

    struct sigaction action {};
    action.sa_handler = remove_pending_file_and_end;
    action.sa_mask = interrupt_set();
    for (const int signal_number : kInterrupts) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal_number, &action, nullptr);
    }
}

namespace posix {

InterruptsHeld::InterruptsHeld() noexcept {
    const sigset_t set = interrupt_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void remove_on_interrupt(const std::filesystem::path& path) noexcept {
    armed.store(false);
    const std::string& text = path.native();
    if (text.size() >= sizeof pending_path) return;  // too long to keep: a later write removes it when stale
    std::memcpy(pending_path, text.c_str(), text.size() + 1);
    armed.store(true);
}

void remove_nothing_on_interrupt() noexcept { armed.store(false); }

}  // namespace posix
}  // namespace platform
