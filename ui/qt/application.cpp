#include "ui/qt/application.h"

#include <QApplication>
#include <QIcon>

namespace ui {

void set_up_application() {
    QApplication::setApplicationName(QStringLiteral("quizdeck"));
    // Lets the desktop match the window to its menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quizdeck.Quizdeck"));
    // One PNG built into the program: no icon theme to search and no image
    // plugin to load before the window shows. The menu entry's icons are
    // installed in the theme as before.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.quizdeck.Quizdeck.png")));
}

}  // namespace ui
