/*
 * Searches for the largest font, from the system's message font downwards, in which the given
 * captions all fit. Each try makes a font one pixel smaller and measures the captions in a memory
 * DC, so nothing is drawn. Frame sizes and the lower limit are given at 96 DPI and scaled before
 * use.
 */
#include "ui/win32/caption_font.h"

#include <cstdlib>

namespace ui::win32 {
namespace {

// Room a push button's frame and focus rectangle take on each side, and the
// border of a sunken text box, in pixels at 96 DPI.
constexpr int kButtonFrameSide = 3;
constexpr int kButtonFrameTop = 2;
constexpr int kTextBoxBorder = 2;
// Below this no caption can be read any more; the search stops there.
constexpr int kSmallestHeight = 6;

// MulDiv rounds to the nearest pixel: 3 at 120 DPI is 3.75 and gives 4.
int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

LOGFONTW message_font(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    // The call fails unless the size is filled in first.
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return metrics.lfMessageFont;
    }
    // The stock font isn't fetched for a given DPI, so its height is scaled here.
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), 96);
    return font;
}

}  // namespace

bool caption_fits(HDC dc, HFONT font, const CaptionBox& caption, UINT dpi) {
    int width = caption.visible.cx;
    int height = caption.visible.cy;
    std::wstring text = caption.text;
    UINT format = DT_CALCRECT | DT_NOPREFIX;
    switch (caption.kind) {
        case CaptionBox::ButtonFace:
            // The frame takes both sides: at 96 DPI a face 80 pixels wide leaves 74 for the text.
            width -= 2 * scaled(kButtonFrameSide, dpi);
            height -= 2 * scaled(kButtonFrameTop, dpi);
            format |= DT_SINGLELINE;
            break;
        case CaptionBox::Wrapped:
            format |= DT_WORDBREAK;
            break;
        case CaptionBox::TextLine:
            height -= 2 * scaled(kTextBoxBorder, dpi);
            text = L"Ay";  // the box scrolls sideways; one line must show whole
            format |= DT_SINGLELINE;
            break;
    }
    const HGDIOBJ old = SelectObject(dc, font);
    // The width is the wrapping limit for a label. DrawTextW sets the bottom to the height needed
    // and widens the right edge for a word too long to wrap, which the width test then catches.
    RECT needed{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, format);
    // Takes the font out of the DC again, as the caller deletes it and a font still selected can't
    // be deleted properly.
    SelectObject(dc, old);
    const bool fits_width = caption.kind == CaptionBox::TextLine || needed.right <= width;
    return fits_width && needed.bottom <= height;
}

HFONT choose_caption_font(std::span<const CaptionBox> captions, UINT dpi) {
    LOGFONTW wanted = message_font(dpi);
    // Height 0 asks for a default size and gives the search nothing to count down from.
    if (wanted.lfHeight == 0) wanted.lfHeight = -scaled(12, dpi);
    // A negative height measures the characters, a positive one the whole cell; keeping the sign
    // keeps that meaning.
    const int sign = wanted.lfHeight < 0 ? -1 : 1;
    const int smallest = scaled(kSmallestHeight, dpi);
    const HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = nullptr;
    for (int height = std::abs(wanted.lfHeight);; --height) {
        wanted.lfHeight = sign * height;
        // Width 0 lets the letters narrow along with the height.
        wanted.lfWidth = 0;
        if (font) DeleteObject(font);
        font = CreateFontIndirectW(&wanted);
        bool all_fit = true;
        for (const CaptionBox& caption : captions) all_fit = all_fit && caption_fits(dc, font, caption, dpi);
        // Tested after the font is made, so even the lowest step returns one. From 12 at 96 DPI
        // the heights run from 12 down to 6, seven tries at most.
        if (all_fit || height <= smallest) break;
    }
    DeleteDC(dc);
    return font;
}

}  // namespace ui::win32
