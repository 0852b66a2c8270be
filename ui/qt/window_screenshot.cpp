// Saves a picture of the window as it opens, for the README:
//   quizdeck-window-screenshot FILE.png
#include <QApplication>
#include <QPixmap>
#include <QTextStream>

#include "ui/qt/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: quizdeck-window-screenshot FILE.png\n";
        return 2;
    }
    ui::Form1 window;
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        QTextStream(stderr) << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
