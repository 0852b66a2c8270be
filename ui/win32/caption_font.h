// The window's font: the system's message font at the window's DPI, made
// smaller only as far as every caption needs to fit the part of its control
// that shows.
#pragma once

#include "ui/win32/windows_api.h"

#include <span>
#include <string>

namespace ui::win32 {

struct CaptionBox {
    enum Kind {
        ButtonFace,  // one line inside a push button's frame
        Wrapped,     // a label's text, wrapped at word boundaries
        TextLine,    // one line of text inside a sunken text box's border
    };
    Kind kind;
    std::wstring text;
    SIZE visible;  // pixels
};

// Whether the text fits its visible box in `font`.
bool caption_fits(HDC dc, HFONT font, const CaptionBox& caption, UINT dpi);

// A new font (the caller deletes it) in which every caption fits, or the
// smallest one tried when none does.
HFONT choose_caption_font(std::span<const CaptionBox> captions, UINT dpi);

}  // namespace ui::win32
