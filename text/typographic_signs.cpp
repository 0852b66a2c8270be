#include "text/typographic_signs.h"

namespace text {
namespace {

struct PlainForm {
    std::u32string_view text;  // empty for a character kept as it is
    unsigned kind = 0;
};

// The plain form of a sign.
PlainForm plain_form(char32_t ch) {
    switch (ch) {
        case 0x2018: return {U"'", kCurlyApostrophes};  // LEFT SINGLE QUOTATION MARK
        case 0x2019: return {U"'", kCurlyApostrophes};  // RIGHT SINGLE QUOTATION MARK, the curly apostrophe
        case 0x201C: return {U"\"", kCurlyQuotes};      // LEFT DOUBLE QUOTATION MARK
        case 0x201D: return {U"\"", kCurlyQuotes};      // RIGHT DOUBLE QUOTATION MARK
        case 0x2013: return {U"-", kDashes};            // EN DASH
        case 0x2014: return {U"-", kDashes};            // EM DASH
        case 0x2026: return {U"...", kEllipses};        // HORIZONTAL ELLIPSIS
        case 0x00A0: return {U" ", kNoBreakSpaces};     // NO-BREAK SPACE
        default: return {};
    }
}

}  // namespace

FoldedSigns fold_typographic_signs(std::u32string_view text) {
    FoldedSigns out;
    out.text.reserve(text.size());
    for (const char32_t ch : text) {
        const PlainForm plain = plain_form(ch);
        if (plain.text.empty()) {
            out.text.push_back(ch);
        } else {
            out.text += plain.text;
            ++out.replaced;
            out.kinds |= plain.kind;
        }
    }
    return out;
}

}  // namespace text
