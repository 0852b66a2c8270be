#include <QApplication>
#include <QTimer>

#include <filesystem>

#include "platform/interrupt_cleanup.h"
#include "ui/qt/application.h"
#include "ui/qt/form1.h"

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
    window.show();
    if (argc > 1) {
        // Once the window is on the screen, so its messages and the list of
        // decks show over it.
        const std::filesystem::path file(argv[1]);
        QTimer::singleShot(0, &window, [&window, file] {
            window.controller().open_file(file, ui::WindowController::Replace::Always);
        });
    }
    return app.exec();
}
