// Spaces as word processors and web pages write them: thin and narrow
// no-break spaces, figure spaces, and characters that show nothing at all
// (zero-width spaces and joiners, the word joiner, a byte order mark inside
// the text). None has a Windows-1252 form, and the calculator shows a space
// or nothing in their place, so they become that.
#pragma once

#include <string>
#include <string_view>

namespace text {

// A Unicode space other than U+0020 and U+00A0 (the no-break space is a
// typographic sign of its own: see typographic_signs.h).
bool is_other_space(char32_t ch);

// U+200B, U+200C, U+200D, U+2060 and U+FEFF.
bool is_invisible(char32_t ch);

struct SpaceRules {
    bool no_break_is_space = false;  // U+00A0 is a space too (in HTML, as &nbsp; is)
    bool collapse = false;           // runs of spaces become one space, the ends trimmed
};

// The other spaces as U+0020, the invisible characters removed, and what
// the rules ask. A tab is kept as it stands.
std::u32string tidy_spaces(std::u32string_view text, const SpaceRules& rules);

}  // namespace text
