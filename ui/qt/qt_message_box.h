// The window's message boxes on Qt: modal, the message's icon and title, the
// application's title where the message has none.
#pragma once

#include "ui/window_messages.h"

class QWidget;

namespace ui {

class QtMessageBox final : public WindowMessageBox {
public:
    explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
    void show(const WindowMessage& message) override;
    bool confirm(const WindowMessage& message) override;

private:
    QWidget* parent_;
};

}  // namespace ui
