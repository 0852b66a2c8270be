// Text as Win32 holds it (UTF-16) and as the rest of the window's code holds
// it: whole Unicode characters, UTF-8, or Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui::win32 {

// A lone surrogate comes out as U+FFFD.
std::u32string to_utf32(std::wstring_view text);
std::wstring to_utf16(std::u32string_view text);

// The window's own UTF-8 texts (captions, messages); text that is not
// UTF-8 comes out as U+FFFD.
std::wstring utf8_to_utf16(std::string_view text);
// Windows-1252 bytes as the characters they stand for.
std::wstring windows1252_to_utf16(std::string_view bytes);

// How many UTF-16 units the first `characters` whole characters of `text`
// take, and back; positions past the end stop at the end.
std::size_t utf16_index(std::wstring_view text, std::size_t characters);
std::size_t character_index(std::wstring_view text, std::size_t utf16_units);

}  // namespace ui::win32
