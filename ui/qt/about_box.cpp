/*
 * Passes the shared About text and title to the common message box, converted to Qt strings.
 */
#include "ui/qt/about_box.h"

#include <QString>

#include "compile/message_box.h"
#include "ui/about_text.h"
#include "ui/qt/qt_message_box.h"

namespace ui {

void show_about_box(QWidget* parent) {
    show_message_box(parent, QString::fromStdString(about_text()), compile::MessageIcon::Information,
                     QString::fromLatin1(kAboutTitle));
}

}  // namespace ui
