#include "ui/qt/about_box.h"

#include "compile/message_box.h"
#include "ui/qt/qt_message_box.h"

namespace ui {

QString about_text() {
    const QString what_it_is = QStringLiteral(
        "This utility makes quizdecks: sets of study cards for Memoriquest, the quiz program for "
        "the TI-83+. Its source code does not come with it, but you may have it on request. "
        "Errors are trapped well, though not perfectly: an error most likely comes from a wrong "
        "input, so check your cards first; if it still happens, please report it to the author.");
    const QString terms = QStringLiteral(
        "You may use this program for any purpose and pass it on free of charge, as long as it "
        "goes whole and unchanged. It comes as it is, without any warranty, and the author is not "
        "liable for any damage or loss that comes from using it.");
    return what_it_is + QStringLiteral("\n\n") + terms;
}

void show_about_box(QWidget* parent) {
    show_message_box(parent, about_text(), compile::MessageIcon::Information,
                     QString::fromLatin1(kAboutTitle));
}

}  // namespace ui
