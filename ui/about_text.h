// The About box's words, the same on every toolkit: what the program is for,
// and the terms it may be used and passed on under.
#pragma once

#include <string>

namespace ui {

inline constexpr const char* kAboutTitle = "About Quizdeck Creater Utility";

// Two paragraphs separated by two line feeds, no carriage return; UTF-8.
std::string about_text();

}  // namespace ui
