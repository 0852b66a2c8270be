#include "ui/qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>

#include "platform/quit_requests.h"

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

void quit_cleanly_on_interrupts() {
    const int requests = platform::install_quit_requests();
    if (requests < 0) return;
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [requests] {
        platform::take_quit_request(requests);
        // Message boxes first, so that the window's own close runs last.
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

}  // namespace ui
