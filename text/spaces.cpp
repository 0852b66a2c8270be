/*
 * Rewrites a text in one pass, dropping invisible characters before spaces are looked at, so that
 * one between two spaces does not split their run.
 */
#include "text/spaces.h"

namespace text {

bool is_other_space(char32_t ch) {
    return (ch >= 0x2000 && ch <= 0x200A) || ch == 0x202F || ch == 0x205F || ch == 0x3000 || ch == 0x1680;
}

bool is_invisible(char32_t ch) {
    return ch == 0x200B || ch == 0x200C || ch == 0x200D || ch == 0x2060 || ch == 0xFEFF;
}

std::u32string tidy_spaces(std::u32string_view text, const SpaceRules& rules) {
    std::u32string out;
    out.reserve(text.size());
    bool pending_space = false;
    for (const char32_t ch : text) {
        if (is_invisible(ch)) continue;
        const bool space = ch == U' ' || is_other_space(ch) || (rules.no_break_is_space && ch == 0xA0);
        if (!rules.collapse) {
            out.push_back(space ? U' ' : ch);
            continue;
        }
        if (space) {
            pending_space = true;
            continue;
        }
        // A space is written only when a later character follows it, so trailing ones vanish, and
        // leading ones meet an empty out.
        if (pending_space && !out.empty()) out.push_back(U' ');
        pending_space = false;
        out.push_back(ch);
    }
    return out;
}

}  // namespace text
