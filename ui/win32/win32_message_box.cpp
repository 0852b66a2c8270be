/*
 * Both kinds of box go through one helper, which turns the UTF-8 text and title into UTF-16 and
 * returns the button pressed; only confirm looks at it.
 */
#include "ui/win32/win32_message_box.h"

#include <string>

#include "ui/window_texts.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {
namespace {

UINT icon_style(compile::MessageIcon icon) {
    switch (icon) {
        case compile::MessageIcon::Information: return MB_ICONINFORMATION;
        case compile::MessageIcon::Warning: return MB_ICONWARNING;
        case compile::MessageIcon::None: break;
    }
    // Zero adds no bits, so run passes the button style on unchanged.
    return 0;
}

int run(HWND owner, const WindowMessage& message, UINT buttons) {
    const std::wstring text = utf8_to_utf16(message.text);
    const std::wstring caption = utf8_to_utf16(message.title.value_or(kApplicationTitle));
    return MessageBoxW(owner, text.c_str(), caption.c_str(), buttons | icon_style(message.icon));
}

}  // namespace

void Win32MessageBox::show(const WindowMessage& message) { run(owner_, message, MB_OK); }

// Cancel, Esc and a box that could not be shown (MessageBoxW returns 0) all give false.
bool Win32MessageBox::confirm(const WindowMessage& message) { return run(owner_, message, MB_OKCANCEL) == IDOK; }

}  // namespace ui::win32
