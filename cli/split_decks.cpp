/*
 * Divides a card list into consecutive ranges and gives each its file and calculator name. Nothing
 * is written here, and kMaxSplitCards is not checked.
 */
#include "cli/split_decks.h"

#include <algorithm>
#include <filesystem>

#include "calcfile/program_file_layout.h"

namespace quizdeck {

std::string numbered_name(std::string_view name, std::size_t number) {
    const std::string digits = std::to_string(number);
    // The comparison keeps the unsigned subtraction from wrapping. VOCABULARY with 12 leaves room
    // for six characters: VOCABU12.
    const std::size_t room = calcfile::layout::kNameSize > digits.size() ? calcfile::layout::kNameSize - digits.size() : 0;
    return std::string(name.substr(0, room)) + digits;
}

std::string numbered_output(const std::string& output, std::size_t number) {
    const std::filesystem::path path(output);
    std::filesystem::path numbered = path;
    numbered.replace_filename(path.stem().string() + "-" + std::to_string(number) + path.extension().string());
    return numbered.string();
}

std::vector<DeckPart> split_into_decks(std::size_t card_count, const std::string& output, std::string_view name) {
    const auto per_deck = static_cast<std::size_t>(core::kMaxCards);
    if (card_count <= per_deck) return {{output, std::string(name), 0, card_count}};
    std::vector<DeckPart> parts;
    for (std::size_t first = 0, n = 1; first < card_count; first += per_deck, ++n) {
        // With 250 a deck, 600 cards give parts starting at 0, 250 and 500, the last holding 100.
        parts.push_back({numbered_output(output, n), numbered_name(name, n), first, std::min(per_deck, card_count - first)});
    }
    return parts;
}

}  // namespace quizdeck
