/*
 * Makes a deck's calculator name from its output path or from a typed name, and tells whether a
 * name has the usual form. A path's name is cut down to what fits, while a typed name that does
 * not fit is refused with DeckNameError.
 */
#include "cli/deck_name.h"

#include "calcfile/program_file_layout.h"
#include "cli/canonical_composition.h"
#include "cli/utf8.h"
#include "core/windows1252.h"
#include "platform/native_path.h"

namespace quizdeck {
namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string default_deck_name(const std::filesystem::path& output) {
    std::string name;
    for (const char c : platform::utf8_from_path(output.stem())) {
        // Counts kept characters, not those read: "a-1" gives "A1". The bytes of a non-ASCII
        // letter match no range below and drop out.
        if (name.size() == calcfile::layout::kNameSize) break;
        if (c >= 'a' && c <= 'z') name.push_back(static_cast<char>(c - 'a' + 'A'));
        else if (is_upper(c) || is_digit(c)) name.push_back(c);
    }
    return name.empty() ? std::string(kFallbackName) : name;
}

std::string explicit_deck_name(std::string_view utf8) {
    const auto decoded = decode_utf8(utf8);
    if (!decoded) throw DeckNameError("the name is not valid UTF-8");
    // Composed before counting, so "e" and a combining accent become one character with one
    // Windows-1252 byte, not two characters of which the accent has none.
    const std::u32string text = compose_canonically(*decoded);
    if (text.size() > calcfile::layout::kNameSize) {
        throw DeckNameError("name \"" + std::string(utf8) + "\" has " + std::to_string(text.size()) +
                            " characters, the calculator allows at most " +
                            std::to_string(calcfile::layout::kNameSize));
    }
    std::string name;
    for (const char32_t ch : text) {
        const auto byte = core::unicode_to_cp1252(ch);
        if (!byte) {
            throw DeckNameError("name \"" + std::string(utf8) + "\" holds " + encode_utf8(std::u32string(1, ch)) +
                                ", which has no Windows-1252 form");
        }
        name.push_back(static_cast<char>(*byte));
    }
    return name;
}

bool is_usual_calculator_name(std::string_view name) {
    // Emptiness is tested first, since name[0] needs a character.
    if (name.empty() || name.size() > calcfile::layout::kNameSize || !is_upper(name[0])) return false;
    for (const char c : name) {
        if (!is_upper(c) && !is_digit(c)) return false;
    }
    return true;
}

}  // namespace quizdeck
