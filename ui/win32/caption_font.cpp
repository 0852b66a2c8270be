#include "ui/win32/caption_font.h"

#include <cstdlib>
#include <string>

#include "ui/win32/edit_card_editor.h"

namespace ui::win32 {
namespace {

// Room a push button's frame and focus rectangle take on each side, and the
// border of a sunken text box, in pixels at 96 DPI.
constexpr int kButtonFrame = 3;
constexpr int kButtonFrameTop = 2;
constexpr int kTextBoxBorder = 2;
// Smaller than this no caption is read any more; the search stops there.
constexpr int kSmallestHeight = 6;

LOGFONTW message_font(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), 96);
    return font;
}

}  // namespace

bool caption_fits(HDC dc, HFONT font, const Captioned& control, UINT dpi) {
    RECT box{};
    GetClientRect(control.control, &box);
    int width = box.right;
    int height = box.bottom;
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    if (control.kind == CaptionKind::Button) {
        width -= 2 * scaled(kButtonFrame);
        height -= 2 * scaled(kButtonFrameTop);
    }
    // A text box's client rectangle is already inside its border.

    const HGDIOBJ old = SelectObject(dc, font);
    std::wstring text = window_text(control.control);
    if (control.kind == CaptionKind::TextBox || text.empty()) text = L"Ay";  // one line's height
    RECT needed{0, 0, width, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    format |= control.kind == CaptionKind::WrappedLabel ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, format);
    SelectObject(dc, old);
    const bool fits_width = control.kind == CaptionKind::TextBox || needed.right <= width;
    return fits_width && needed.bottom <= height;
}

HFONT choose_caption_font(std::span<const Captioned> controls, UINT dpi) {
    LOGFONTW wanted = message_font(dpi);
    if (wanted.lfHeight == 0) wanted.lfHeight = -MulDiv(12, static_cast<int>(dpi), 96);
    const HDC dc = CreateCompatibleDC(nullptr);
    const int sign = wanted.lfHeight < 0 ? -1 : 1;
    const int smallest = MulDiv(kSmallestHeight, static_cast<int>(dpi), 96);
    HFONT font = nullptr;
    for (int height = std::abs(wanted.lfHeight); ; --height) {
        wanted.lfHeight = sign * height;
        wanted.lfWidth = 0;
        if (font) DeleteObject(font);
        font = CreateFontIndirectW(&wanted);
        bool all_fit = true;
        for (const Captioned& control : controls) all_fit = all_fit && caption_fits(dc, font, control, dpi);
        if (all_fit || height <= smallest) break;
    }
    DeleteDC(dc);
    return font;
}

}  // namespace ui::win32
