#include <QApplication>
#include <QIcon>

#include "platform/interrupt_cleanup.h"
#include "ui/qt/form1.h"

int main(int argc, char* argv[]) {
    platform::install_interrupt_cleanup();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizdeck"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quizdeck.Quizdeck"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quizdeck.Quizdeck")));
    ui::Form1 window;
    window.show();
    return app.exec();
}
