// The Write button's boundary: from the window's text, as UTF-8, to the
// Windows-1252 bytes a deck is built from. Text is first composed (NFC), so
// an e followed by a combining acute is the one character é, and counts as
// one toward a line's 14. Every toolkit hands its editor's text over as
// UTF-8 and gets the same answer.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "text/windows1252.h"

namespace ui {

// The text composed and converted, or the first character that has no
// Windows-1252 form with the line (from 1) it is on. Line breaks ("\r\n",
// or a lone "\n") count the lines. Bytes that are not UTF-8 stand for
// U+FFFD, which has no Windows-1252 form either.
std::variant<std::string, text::NoWindows1252Form> card_text_to_windows1252(std::string_view utf8);

// What the window says when it finds such a character, in the cards or (with
// `in_name`) in the calculator name, before anything is written. UTF-8.
std::string no_calculator_form_warning(const text::NoWindows1252Form& found, bool in_name);

}  // namespace ui
