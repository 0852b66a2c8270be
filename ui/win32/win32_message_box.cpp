#include "ui/win32/win32_message_box.h"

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
    return 0;
}

}  // namespace

void show_message_box(HWND owner, const std::wstring& text, compile::MessageIcon icon,
                      const std::optional<std::wstring>& title) {
    const std::wstring caption = title.value_or(utf8_to_utf16(kApplicationTitle));
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | icon_style(icon));
}

void Win32MessageBox::show(const compile::Message& message) {
    std::optional<std::wstring> title;
    if (message.title) title = windows1252_to_utf16(*message.title);
    show_message_box(owner_, windows1252_to_utf16(message.text), message.icon, title);
}

}  // namespace ui::win32
