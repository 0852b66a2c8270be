// What the program sets up around its window before showing it: its names
// for the desktop and its window icon. Shared by the program and its
// start-up benchmark, so the benchmark times what users start.
#pragma once

namespace ui {

// Call once, after the QApplication is made and before the window shows.
void set_up_application();

// Ctrl-C, a kill asking the program to end, a closed terminal and the end of
// the session close every window as the user would, so each runs its exit
// cleanup, and then end the program. Call once, after the QApplication is
// made.
void quit_cleanly_on_interrupts();

}  // namespace ui
