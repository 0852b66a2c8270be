// What the program sets up around its window before showing it: its names
// for the desktop and its window icon. Shared by the program and its
// start-up benchmark, so the benchmark times what users start.
#pragma once

namespace ui {

// Call once, after the QApplication is made and before the window shows.
void set_up_application();

}  // namespace ui
