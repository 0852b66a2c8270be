// Reads a card set body back: the inverse of build_body. Every marker, the
// count and the split offset are checked against the strings actually found,
// so a damaged body is refused rather than misread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/read_fault.h"

namespace core {

struct CardSet {
    int count = 0;
    std::size_t split_offset = 0;        // offset of the question-section marker in the body
    // Calculator codes, without terminators: views of the body read, as a
    // ProgramFile's body is of its file, valid while those bytes are.
    std::vector<std::string_view> questions;
    std::vector<std::string_view> answers;
};

// Raises ReadFault for the first fault; its offset is `body_offset` (where the
// body sits in its file) plus the offset inside the body.
CardSet read_card_set(std::span<const std::uint8_t> body, std::size_t body_offset = 0);
// Bytes about to be freed cannot be read: the card set would view nothing.
CardSet read_card_set(std::vector<std::uint8_t>&& body, std::size_t body_offset = 0) = delete;

}  // namespace core
