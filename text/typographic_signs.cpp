#include "text/typographic_signs.h"

namespace text {
namespace {

// The plain form of a sign, or nothing for a character kept as it is.
std::u32string_view plain_form(char32_t ch) {
    switch (ch) {
        case 0x2018: return U"'";    // LEFT SINGLE QUOTATION MARK
        case 0x2019: return U"'";    // RIGHT SINGLE QUOTATION MARK, the curly apostrophe
        case 0x201C: return U"\"";   // LEFT DOUBLE QUOTATION MARK
        case 0x201D: return U"\"";   // RIGHT DOUBLE QUOTATION MARK
        case 0x2013: return U"-";    // EN DASH
        case 0x2014: return U"-";    // EM DASH
        case 0x2026: return U"...";  // HORIZONTAL ELLIPSIS
        case 0x00A0: return U" ";    // NO-BREAK SPACE
        default: return {};
    }
}

}  // namespace

FoldedSigns fold_typographic_signs(std::u32string_view text) {
    FoldedSigns out;
    out.text.reserve(text.size());
    for (const char32_t ch : text) {
        const std::u32string_view plain = plain_form(ch);
        if (plain.empty()) {
            out.text.push_back(ch);
        } else {
            out.text += plain;
            ++out.replaced;
        }
    }
    return out;
}

}  // namespace text
