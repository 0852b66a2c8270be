#include <QApplication>

#include "ui/qt/application.h"
#include "ui/qt/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::set_up_application();
    ui::Form1 window;
    window.show();
    return app.exec();
}
