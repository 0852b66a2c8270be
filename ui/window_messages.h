// The window's message boxes as its behaviour sees them, whatever toolkit
// draws them: the Write command's messages and the window's own, in UTF-8.
// The window shows real boxes; tests record what would be shown and answer
// the questions themselves.
#pragma once

#include <optional>
#include <string>

#include "compile/message_box.h"

namespace ui {

struct WindowMessage {
    std::string text;                            // UTF-8, may hold line feeds
    compile::MessageIcon icon = compile::MessageIcon::None;
    std::optional<std::string> title;            // none: the application's own title (UTF-8)
    bool operator==(const WindowMessage&) const = default;
};

class WindowMessageBox {
public:
    virtual ~WindowMessageBox() = default;
    // A modal box with one OK button; returns when it is dismissed.
    virtual void show(const WindowMessage& message) = 0;
    // A modal box with OK and Cancel; true for OK.
    virtual bool confirm(const WindowMessage& message) = 0;
};

// The Write command's messages (Windows-1252) as the window shows them.
WindowMessage from_write_command(const compile::Message& message);

}  // namespace ui
