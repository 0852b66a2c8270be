#include "ui/qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSocketNotifier>

#include "platform/quit_requests.h"

namespace ui {
namespace {

// The 64 x 64 icon of packaging/icons, as pixels.
constexpr int kIconSize = 64;
const unsigned char kIconPixels[] = {
#include "ui/qt/window_icon_pixels.inc"
};
static_assert(sizeof kIconPixels == kIconSize * kIconSize * 4);

}  // namespace

void set_up_application() {
    QApplication::setApplicationName(QStringLiteral("quizdeck"));
    // Lets the desktop match the window to its menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quizdeck.Quizdeck"));
    // The icon's pixels are built into the program and drawn into the image
    // as they are: no icon theme to search, no image file to decode and so
    // no image plugin to load before the window shows. The menu entry's
    // icons are installed in the theme as before.
    const QImage icon(kIconPixels, kIconSize, kIconSize, kIconSize * 4, QImage::Format_RGBA8888);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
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
