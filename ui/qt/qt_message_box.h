// The window's message boxes: modal, one OK button, the message's icon and
// title, and the application's title where the message has none.
#pragma once

#include <QString>

#include <optional>

#include "compile/message_box.h"
#include "ui/window_texts.h"

class QWidget;

namespace ui {

// Shows a box and returns when the user dismisses it.
void show_message_box(QWidget* parent, const QString& text, compile::MessageIcon icon,
                      const std::optional<QString>& title);

// The Write command's messages, which come as Windows-1252 text.
class QtMessageBox final : public compile::MessageBox {
public:
    explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
    void show(const compile::Message& message) override;

private:
    QWidget* parent_;
};

// Windows-1252 bytes as the Unicode text they stand for.
QString from_windows1252(std::string_view bytes);

}  // namespace ui
