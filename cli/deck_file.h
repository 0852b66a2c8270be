// The bytes of a deck, built by the same core code as the window's Write.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "import/card_import.h"

namespace quizdeck {

// `cards` holds 1 to 250 cards whose sides pass the card rules; `name` is
// Windows-1252. The same cards and name in the window give the same bytes.
std::vector<std::uint8_t> make_deck_file(std::span<const Card> cards, std::string_view name);
inline std::vector<std::uint8_t> make_deck_file(const std::vector<Card>& cards, std::string_view name) {
    return make_deck_file(std::span<const Card>(cards), name);
}

}  // namespace quizdeck
