// The window's message boxes: MessageBoxW, modal to the window, one OK
// button, the message's icon and title, the application's title where the
// message has none.
#pragma once

#include "ui/win32/windows_api.h"

#include <optional>
#include <string>

#include "compile/message_box.h"

namespace ui::win32 {

// Returns when the user dismisses the box.
void show_message_box(HWND owner, const std::wstring& text, compile::MessageIcon icon,
                      const std::optional<std::wstring>& title);

// The Write command's messages, which come as Windows-1252 text.
class Win32MessageBox final : public compile::MessageBox {
public:
    explicit Win32MessageBox(HWND owner) : owner_(owner) {}
    void show(const compile::Message& message) override;

private:
    HWND owner_;
};

}  // namespace ui::win32
