// For a program with a window: the interrupts that ask it to end (Ctrl-C, a
// kill asking it to end, a closed terminal, the end of the session) become a
// request that its event loop takes up, so that the window closes as if the
// user had closed it and its own cleanup runs. POSIX systems; the Windows
// window hears the same from its own messages.
#pragma once

namespace platform {

// After this call SIGINT, SIGTERM and SIGHUP no longer end the program:
// each makes the returned descriptor readable (take_quit_request() reads it
// empty again). An interrupt the program was started to ignore stays
// ignored. -1 when no descriptor could be had; the interrupts then keep
// their earlier handling. Call once, from the thread that runs the loop.
int install_quit_requests();

// Empties the descriptor after it became readable.
void take_quit_request(int descriptor) noexcept;

}  // namespace platform
