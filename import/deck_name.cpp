/*
 * Works out the path of the deck to write and the name stored inside it. The path comes from the
 * input file or, for one deck of an Anki package, from that deck's last level. The stored name
 * comes from the output path's stem, filtered until it fits, or from text the user typed, which is
 * refused when it does not fit. Both kinds of stored name obey the same limit,
 * calcfile::layout::kNameSize.
 */
#include "import/deck_name.h"

#include "calcfile/program_file_layout.h"
#include "platform/native_path.h"
#include "text/ascii.h"
#include "text/nfc.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

using text::is_digit;
using text::is_upper;

}  // namespace

std::filesystem::path default_deck_path(const std::filesystem::path& input) {
    return std::filesystem::path(input).replace_extension(".8xp");
}

std::filesystem::path default_deck_path(const std::filesystem::path& input, std::string_view anki_deck) {
    const std::size_t level = anki_deck.rfind("::");
    std::string stem;
    for (const char c : level == std::string_view::npos ? anki_deck : anki_deck.substr(level + 2)) {
        // The cast keeps the bytes of UTF-8 sequences, 0x80 and up, from passing for control
        // characters where char is signed.
        const bool forbidden =
            static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        stem.push_back(forbidden ? '_' : c);
    }
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
    while (!stem.empty() && (stem.front() == ' ' || stem.front() == '.')) stem.erase(stem.begin());
    if (stem.empty()) return default_deck_path(input);
    // The extension is joined to the stem as text, so a dot in the name stays: "Verbs 1.2" gives
    // "Verbs 1.2.8xp".
    return std::filesystem::path(input).replace_filename(platform::path_from_utf8(stem + ".8xp"));
}

std::string default_deck_name(const std::filesystem::path& output) {
    std::string name;
    for (const char c : platform::utf8_from_path(output.stem())) {
        // The limit counts the characters kept, not those read: "my-deck-2024" gives "MYDECK20".
        if (name.size() == calcfile::layout::kNameSize) break;
        if (text::is_letter_or_digit(c)) name.push_back(text::ascii_upper(c));
    }
    return name.empty() ? std::string(kFallbackName) : name;
}

std::string explicit_deck_name(std::string_view utf8) {
    const auto decoded = text::decode_utf8(utf8);
    if (!decoded) throw DeckNameError("the name is not valid UTF-8");
    // Composing comes before counting, so a letter typed as a base and a combining accent counts
    // once.
    const std::u32string composed = text::nfc(*decoded);
    if (composed.size() > calcfile::layout::kNameSize) {
        throw DeckNameError("name \"" + std::string(utf8) + "\" has " + std::to_string(composed.size()) +
                            " characters, the calculator allows at most " +
                            std::to_string(calcfile::layout::kNameSize));
    }
    auto name = text::to_windows1252(composed);
    if (const auto* missing = std::get_if<text::NoWindows1252Form>(&name)) {
        throw DeckNameError("name \"" + std::string(utf8) + "\" holds " +
                            text::encode_utf8(std::u32string(1, missing->character)) +
                            ", which has no Windows-1252 form");
    }
    return std::get<std::string>(std::move(name));
}

bool is_usual_calculator_name(std::string_view name) {
    // The empty test has to come before name[0] is read.
    if (name.empty() || name.size() > calcfile::layout::kNameSize || !is_upper(name[0])) return false;
    for (const char c : name) {
        if (!is_upper(c) && !is_digit(c)) return false;
    }
    return true;
}

}  // namespace quizdeck
