/*
 * Decodes UTF-8, composes it and converts it to Windows-1252, or reports the first character that
 * stands in the way. The warning is then built from that report.
 */
#include "ui/card_text_conversion.h"

#include <algorithm>

#include "text/nfc.h"
#include "text/utf8.h"

namespace ui {

std::variant<std::string, text::NoWindows1252Form> card_text_to_windows1252(std::string_view utf8) {
    std::size_t bad = 0;
    const auto decoded = text::decode_utf8(utf8, &bad);
    if (!decoded) {
        const auto before = utf8.substr(0, bad);
        const auto line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const auto index = text::decode_utf8(before).value_or(std::u32string()).size();
        return text::NoWindows1252Form{U'\uFFFD', index, line};
    }
    return text::to_windows1252(text::nfc(*decoded));
}

std::string no_calculator_form_warning(const text::NoWindows1252Form& found, bool in_name) {
    std::string character;
    text::append_utf8(character, found.character);
    const std::string where =
        in_name ? std::string("in the calculator name") : "on card line " + std::to_string(found.line);
    return "The character \"" + character + "\" (" + text::unicode_name(found.character) + ") " + where +
           " has no form on the calculator. Nothing was written; change or remove that character and write again.";
}

}  // namespace ui
