// A deck's cards as text again, for `quizdeck dump`.
//
// The calculator shows its own letters at codes 138-181, 188 and 193, so a
// deck says which letter was meant there, not which byte produced it: a
// Windows-1252 character whose code lies in 138-181 (Š, Œ, “, ©, °, ² ...)
// or is 188 (¼) comes back as the letter the calculator shows at that code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_set_reader.h"

namespace quizdeck {

struct TextCard {
    std::u32string question;
    std::u32string answer;
    bool operator==(const TextCard&) const = default;
};

// Calculator codes -> the characters the calculator shows.
std::u32string side_from_calc_codes(std::string_view codes);

// A question then its answer, one line each, LF line breaks, in UTF-8.
// Nothing when a side holds a line break, which this format cannot carry
// (the 1-based card number goes to `bad_card`).
std::optional<std::string> format_lines(const core::CardSet& set, std::size_t* bad_card = nullptr);

// question TAB answer, one row a card; fields holding a tab, a quote or a
// line break, or starting with #, are quoted so that `build` reads them back.
std::string format_tsv(const core::CardSet& set);

}  // namespace quizdeck
