#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/interrupt_cleanup.h"
#include "ui/qt/application.h"
#include "ui/qt/form1.h"

namespace {

// Runs `open` once, when the window is first shown on the screen (exposed),
// that is where the window manager placed it.
class OnceExposed final : public QObject {
public:
    OnceExposed(QWindow& window, std::function<void()> open) : QObject(&window), open_(std::move(open)) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && open_) {
            // After the expose itself, from the event loop.
            QTimer::singleShot(0, window, std::exchange(open_, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> open_;
};

}  // namespace

// quizdeck-gui [FILE...]: a card file, deck or Anki package given (what
// "Open With" and a file dropped on the program's icon do) opens in the
// window; of several, the first.
int main(int argc, char* argv[]) {
    platform::install_interrupt_cleanup();
    QApplication app(argc, argv);
    ui::set_up_application();
    ui::quit_cleanly_on_interrupts();
    ui::Form1 window;
    // The session manager may end the program without closing its windows.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.controller().close(); });
    if (argc > 1) {
        // Once the window is on the screen where the window manager put it,
        // so its messages and the list of decks show over it.
        const std::filesystem::path file(argv[1]);
        window.winId();  // makes the window's QWindow, to watch
        new OnceExposed(*window.windowHandle(), [&window, file] {
            window.controller().open_file(file, ui::WindowController::Replace::Always);
        });
    }
    window.show();
    return app.exec();
}
