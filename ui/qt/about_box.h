// The About box on Qt: the shared About text in an information box.
#pragma once

class QWidget;

namespace ui {

void show_about_box(QWidget* parent);

}  // namespace ui
