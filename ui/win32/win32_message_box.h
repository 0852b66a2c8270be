// The window's message boxes on Win32: MessageBoxW, modal to the window, the
// message's icon and title, the application's title where the message has
// none.
#pragma once

#include "ui/win32/windows_api.h"

#include "ui/window_messages.h"

namespace ui::win32 {

class Win32MessageBox final : public WindowMessageBox {
public:
    explicit Win32MessageBox(HWND owner) : owner_(owner) {}
    void show(const WindowMessage& message) override;
    bool confirm(const WindowMessage& message) override;

private:
    HWND owner_;
};

}  // namespace ui::win32
