// The About box: what the program is for, how it may be passed on, and that
// it comes without warranty.
#pragma once

#include <QString>

class QWidget;

namespace ui {

inline constexpr const char* kAboutTitle = "About Quizdeck Creater Utility";

// Two paragraphs separated by two line feeds.
QString about_text();

void show_about_box(QWidget* parent);

}  // namespace ui
