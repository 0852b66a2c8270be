// Splits the card text into questions and answers through the scratch files
// and enforces the limits of a card set: 14 characters a line, 250 cards.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "compile/message_box.h"
#include "compile/working_state.h"

namespace compile {

// The line that ends the whole-text scratch file: 0x01 "EOF" 0x02.
inline constexpr std::string_view kEndMarker = "\x01" "EOF" "\x02";

// Raised when the card text itself holds the end marker line, which would
// otherwise cut the deck short without a word (or leave it with no card).
class CardTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// On success fills state.qtext and state.atext and returns the card count
// (1 to 250); channels 2 and 3 stay open for reading on the question and
// answer files. When a limit is broken it shows that message and returns
// nothing. A file error, or a question without an answer (reading past the
// end of the text), raises an error for the caller's general failure path.
std::optional<int> split_cards(WorkingState& state, std::string_view card_text,
                               const std::filesystem::path& scratch_folder, MessageBox& messages);

}  // namespace compile
