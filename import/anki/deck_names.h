// Deck names as Anki compares them: "::" between levels, each level in NFC
// with the spaces and colons at its ends trimmed, and no difference of case
// (Unicode's case folding, as Anki's own collation of names). A deck holds
// its subdecks: "Spanish" is "Spanish" and every "Spanish::...".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/anki/package.h"

namespace quizdeck::anki {

// The form in which two names Anki takes for one deck are equal.
std::string deck_name_key(std::string_view name);

// The decks `name` picks, by index: the deck of that name and its
// subdecks; none when no deck has that name.
std::vector<std::size_t> decks_named(const std::vector<Deck>& decks, std::string_view name);

// For a name that picks no deck: the deck meant most likely, when one is
// near enough (a slip of a letter or two, or the name of a subdeck's own
// last level).
std::optional<std::string> nearest_deck_name(const std::vector<Deck>& decks, std::string_view name);

}  // namespace quizdeck::anki
