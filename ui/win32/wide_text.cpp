/*
 * Converts text between the UTF-16 that Win32 uses and whole characters, and maps positions
 * between the two counts. Decoding and both index functions step through units_at, so they agree
 * on what one character is. The byte-text converters decode to UTF-32 first and end in to_utf16.
 */
#include "ui/win32/wide_text.h"

#include "text/utf8.h"
#include "text/windows1252.h"

namespace ui::win32 {
namespace {

bool high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Units of the character that starts at `i`: two for a surrogate pair.
std::size_t units_at(std::wstring_view text, std::size_t i) {
    // The bound is tested before the next unit is read, so a high surrogate at the very end counts
    // as one unit.
    return (high_surrogate(text[i]) && i + 1 < text.size() && low_surrogate(text[i + 1])) ? 2 : 1;
}

}  // namespace

std::u32string to_utf32(std::wstring_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = units_at(text, i);
        const auto unit = static_cast<char32_t>(text[i]);
        if (n == 2) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
        } else if (high_surrogate(text[i]) || low_surrogate(text[i])) {
            out.push_back(U'\uFFFD');
        } else {
            out.push_back(unit);
        }
        i += n;
    }
    return out;
}

std::wstring to_utf16(std::u32string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (char32_t ch : text) {
        if (ch >= 0x10000 && ch <= 0x10FFFF) {
            ch -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (ch >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (ch & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(ch));
        }
    }
    return out;
}

std::wstring utf8_to_utf16(std::string_view text) {
    // One bad sequence replaces the whole text with a single U+FFFD, not just the bad bytes.
    return to_utf16(text::decode_utf8(text).value_or(U"\uFFFD"));
}

std::wstring windows1252_to_utf16(std::string_view bytes) {
    return to_utf16(text::decode_windows1252(bytes));
}

std::size_t utf16_index(std::wstring_view text, std::size_t characters) {
    std::size_t i = 0;
    for (; characters > 0 && i < text.size(); --characters) i += units_at(text, i);
    return i;
}

std::size_t character_index(std::wstring_view text, std::size_t utf16_units) {
    std::size_t characters = 0;
    // A position inside a surrogate pair counts the pair whole: with a pair at the start, 1 unit
    // and 2 units both give 1 character.
    for (std::size_t i = 0; i < utf16_units && i < text.size(); ++characters) i += units_at(text, i);
    return characters;
}

}  // namespace ui::win32
