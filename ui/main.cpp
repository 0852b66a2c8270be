/*
 * Starts Qt, shows one window and returns the event loop's result.
 */
#include <QApplication>

#include "ui/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizdeck"));
    ui::Form1 window;
    window.show();
    return app.exec();
}
