// The window's words that are neither a control's caption nor a default
// (those are in ui/window_layout.h), the same on every toolkit. UTF-8.
#pragma once

namespace ui {

inline constexpr const char* kWindowTitle = "Form1";

// The title of every message box that brings none of its own.
inline constexpr const char* kApplicationTitle = "Quizdeck";

// The deck's file name in the default output path.
inline constexpr const char* kDefaultDeckFileName = "Quizdeck.8xp";

}  // namespace ui
