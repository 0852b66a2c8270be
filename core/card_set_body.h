// The card set body: the program variable's data, laid out as the quiz
// program on the calculator reads it.
//
//   offset  size  content
//   0       1     set marker 0x9A
//   1       1     card count (1-250)
//   2       2     split offset: offset of the 0xAC marker, 4 + Q
//   4       Q     questions, calculator codes, each ended by 0x00
//   4+Q     2     question-section marker 0xAC, 0x00
//   6+Q     A     answers, calculator codes, each ended by 0x00
//   6+Q+A   2     answer-section marker 0xAF, 0x00
//
// Nothing is escaped: a letter whose calculator code equals a marker value
// is written as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace core {

inline constexpr std::uint8_t kSetMarker = 0x9A;
inline constexpr std::uint8_t kQuestionSectionMarker = 0xAC;
inline constexpr std::uint8_t kAnswerSectionMarker = 0xAF;
inline constexpr std::size_t kBodyHeaderSize = 4;  // marker, count, split offset
inline constexpr std::size_t kBodyCapacity = 65536;
inline constexpr int kMaxCards = 250;
inline constexpr std::size_t kMaxSideLength = 14;

using BodyBuffer = std::array<std::uint8_t, kBodyCapacity>;

// Raised when a body would not fit the buffer (never for a set within the limits).
class BodyOverflowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised for a NUL character inside a question or answer: the body's
// strings end at NUL bytes, so the deck would hold more strings than its
// count says and the calculator would misread every card after it.
class NulInCardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lays out the body from the questions and answers (Windows-1252, lines
// joined by CR LF, no final CR LF) and the card count; returns `bodylen`.
// Each CR LF pair ends a string; a lone CR or LF is an ordinary character.
// Raises NulInCardError or BodyOverflowError; `body` is then not a deck.
std::size_t build_body(std::string_view qtext, std::string_view atext, int ncards,
                       BodyBuffer& body);

}  // namespace core
