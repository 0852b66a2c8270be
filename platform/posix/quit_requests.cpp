// The self-pipe way: the handler writes one byte into a pipe, which the
// event loop watches; nothing else is safe to do inside a signal handler.
#include "platform/quit_requests.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

int write_end = -1;

extern "C" void request_quit(int) {
    const int saved = errno;
    const char byte = 'q';
    // A full pipe already holds a request: one is enough.
    [[maybe_unused]] const auto written = ::write(write_end, &byte, 1);
    errno = saved;
}

}  // namespace

int install_quit_requests() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    write_end = ends[1];

    struct sigaction action {};
    action.sa_handler = request_quit;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (const int signal_number : kQuitSignals) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal_number, &action, nullptr);
    }
    return ends[0];
}

void take_quit_request(int descriptor) noexcept {
    char bytes[64];
    while (::read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace platform
