#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/file_being_written.h"

namespace platform {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The files to remove. Changed only while the interrupts are held and
// `armed` is false, with room reserved beforehand, so the handler reads whole
// names and never memory being moved; the handler may not allocate.
std::vector<std::string> pending_paths;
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
    if (armed.load()) {
        for (const std::string& path : pending_paths) ::unlink(path.c_str());
    }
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

namespace detail {

static_assert(sizeof(sigset_t) <= 128, "InterruptsHeld keeps the signal mask in 128 bytes");

InterruptsHeld::InterruptsHeld() noexcept {
    const sigset_t set = interrupt_set();
    ::pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr); }

void reserve_removals_on_interrupt(std::size_t count) {
    const InterruptsHeld held;
    armed.store(false);
    pending_paths.reserve(count);
    armed.store(!pending_paths.empty());
}

void remove_on_interrupt(const std::filesystem::path& path) noexcept {
    armed.store(false);
    try {
        pending_paths.push_back(path.native());
    } catch (...) {
        // no memory for the name: a later write removes the file when stale
    }
    armed.store(!pending_paths.empty());
}

void remove_nothing_on_interrupt() noexcept {
    armed.store(false);
    pending_paths.clear();
}

}  // namespace detail
}  // namespace platform
