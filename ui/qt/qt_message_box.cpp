/*
 * Builds and runs a modal box for both kinds of message: show() drops the answer, while confirm()
 * takes only OK as a yes.
 */
#include "ui/qt/qt_message_box.h"

#include <QMessageBox>
#include <QString>

#include "ui/window_texts.h"

namespace ui {
namespace {

QMessageBox::Icon qt_icon(compile::MessageIcon icon) {
    switch (icon) {
        case compile::MessageIcon::Information: return QMessageBox::Information;
        case compile::MessageIcon::Warning: return QMessageBox::Warning;
        case compile::MessageIcon::None: break;
    }
    // Reached for None. With no default label above, a compiler can warn of an icon the switch
    // leaves out.
    return QMessageBox::NoIcon;
}

// Blocks the caller until the box closes, but exec() runs an event loop, so timers and repaints go
// on meanwhile.
QMessageBox::StandardButton run(QWidget* parent, const WindowMessage& message,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(qt_icon(message.icon), QString::fromStdString(message.title.value_or(kApplicationTitle)),
                    QString::fromStdString(message.text), buttons, parent);
    box.setTextFormat(Qt::PlainText);  // card text is never markup
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtMessageBox::show(const WindowMessage& message) { run(parent_, message, QMessageBox::Ok); }

// Escape or the box's close button counts as Cancel, so both give false.
bool QtMessageBox::confirm(const WindowMessage& message) {
    return run(parent_, message, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace ui
