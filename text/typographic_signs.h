// The signs word processors put in place of plain ones as the user types
// (curly quotes and apostrophes, dashes, the ellipsis, the non-breaking
// space). Windows-1252 has them, but the calculator shows other signs at
// those codes, so card text can have them folded to the plain signs first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Which kinds of sign were folded, as a set of bits.
enum SignKind : unsigned {
    kCurlyApostrophes = 1,  // ’ ‘
    kCurlyQuotes = 2,       // “ ”
    kDashes = 4,            // – —
    kEllipses = 8,          // …
    kNoBreakSpaces = 16,    // U+00A0
};

struct FoldedSigns {
    std::u32string text;
    std::size_t replaced = 0;  // how many signs were folded
    unsigned kinds = 0;        // SignKind bits
};

// ’ ‘ -> '   “ ” -> "   – — -> -   … -> ...   U+00A0 -> space.
// Everything else is kept as it stands.
FoldedSigns fold_typographic_signs(std::u32string_view text);

}  // namespace text
