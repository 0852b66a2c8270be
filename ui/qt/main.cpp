#include <QApplication>

#include "platform/interrupt_cleanup.h"
#include "ui/qt/application.h"
#include "ui/qt/form1.h"

int main(int argc, char* argv[]) {
    platform::install_interrupt_cleanup();
    QApplication app(argc, argv);
    ui::set_up_application();
    ui::Form1 window;
    window.show();
    return app.exec();
}
