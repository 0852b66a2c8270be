// The window's font: the system's message font at the window's DPI, made
// smaller only as far as every caption needs to fit its control.
#pragma once

#include "ui/win32/windows_api.h"

#include <span>

namespace ui::win32 {

enum class CaptionKind {
    Button,        // one line inside the button's frame
    Label,         // one line in the label's box
    WrappedLabel,  // wrapped at word boundaries within the label's box
    TextBox,       // a single-line box: one line of text inside its border
};

struct Captioned {
    HWND control;
    CaptionKind kind;
};

// Whether the control's text fits its rectangle in `font`.
bool caption_fits(HDC dc, HFONT font, const Captioned& control, UINT dpi);

// A new font (the caller deletes it) in which every control's text fits.
HFONT choose_caption_font(std::span<const Captioned> controls, UINT dpi);

}  // namespace ui::win32
