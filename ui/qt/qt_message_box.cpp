#include "ui/qt/qt_message_box.h"

#include <QMessageBox>

#include "text/windows1252.h"

namespace ui {
namespace {

QMessageBox::Icon qt_icon(compile::MessageIcon icon) {
    switch (icon) {
        case compile::MessageIcon::Information: return QMessageBox::Information;
        case compile::MessageIcon::Warning: return QMessageBox::Warning;
        case compile::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void show_message_box(QWidget* parent, const QString& text, compile::MessageIcon icon,
                      const std::optional<QString>& title) {
    QMessageBox box(qt_icon(icon), title.value_or(QString::fromLatin1(kApplicationTitle)), text,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);  // card text is never markup
    box.exec();
}

QString from_windows1252(std::string_view bytes) {
    return QString::fromStdString(text::windows1252_to_utf8(bytes));
}

void QtMessageBox::show(const compile::Message& message) {
    std::optional<QString> title;
    if (message.title) title = from_windows1252(*message.title);
    show_message_box(parent_, from_windows1252(message.text), message.icon, title);
}

}  // namespace ui
