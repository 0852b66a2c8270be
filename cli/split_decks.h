// --split: a card list longer than a deck holds written as several decks,
// whatever read the list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_set_body.h"

namespace quizdeck {

// More decks than this from one input is a list gone wrong (16 MiB of blank
// lines are millions of cards), not a course.
inline constexpr std::size_t kMaxSplitDecks = 100;
inline constexpr std::size_t kMaxSplitCards = kMaxSplitDecks * static_cast<std::size_t>(core::kMaxCards);

struct DeckPart {
    std::string output;  // french-1.8xp, french-2.8xp...
    std::string name;    // FRENCH1, FRENCH2...
    std::size_t first = 0, count = 0;  // the cards it holds, in input order
    bool operator==(const DeckPart&) const = default;
};

// The decks for `card_count` cards, each of at most 250 in input order. One
// deck when they fit: `output` and `name` as they are. Otherwise deck n is
// `output` with "-n" before its extension, and its calculator name `name`
// cut so that n fits after it within 8 characters.
std::vector<DeckPart> split_into_decks(std::size_t card_count, const std::string& output, std::string_view name);

// `output` with "-n" before its extension: the file of deck n of a split set.
std::string numbered_output(const std::string& output, std::size_t number);

// `name` (Windows-1252) cut to leave room for `number` within 8 characters, then the number.
std::string numbered_name(std::string_view name, std::size_t number);

}  // namespace quizdeck
