#include "ui/accent_key_handler.h"

#include <string>

#include "core/accent_cycle.h"
#include "core/code_lookups.h"
#include "text/windows1252.h"

namespace ui {
namespace {

// `rhc` of the character: its code, or 256 when Windows-1252 has no such
// character (the "not one character" answer of the lookup).
std::int32_t code_of(char32_t ch) {
    const auto byte = text::unicode_to_cp1252(ch);
    if (!byte) return 256;
    return core::rhc(std::string(1, static_cast<char>(*byte)));
}

}  // namespace

std::optional<std::int32_t> accent_key_handler(CardEditor& editor, std::int32_t typed) {
    if (typed != core::kGraveAccent) return typed;

    const std::size_t p = editor.selection_start();
    if (p == 0) return std::nullopt;  // nothing before the caret to compose
    const std::u32string text = editor.text();
    if (p > text.size()) return std::nullopt;

    const std::int32_t v = code_of(text[p - 1]);
    const std::int32_t r = core::accent_cycle(v);
    if (r > 255) return std::nullopt;  // 256 names no character to put back

    // Select exactly the examined character, so that r replaces it. A
    // character in no cycle is replaced by itself: the key is used up.
    editor.set_selection_start(p - 1);
    editor.set_selection_length(editor.selection_length() + 1);
    return r;
}

AidedKey aided_key(CardEditor& editor, char32_t typed) {
    const std::int32_t code = code_of(typed);
    const auto result = accent_key_handler(editor, code);
    if (!result) return {true, false, 0};
    if (*result == code) return {false, true, typed};
    return {false, false, text::cp1252_to_unicode(static_cast<std::uint8_t>(*result))};
}

}  // namespace ui
