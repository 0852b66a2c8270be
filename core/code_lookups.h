// Conversions between one-character card texts, byte codes and the
// two-digit upper-case hexadecimal form the file writer works in.
// Card text is single-byte Windows-1252: a character's code is its byte.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace core {

// Raised by `dec` for anything that is not two upper-case hex digits.
class HexConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Code of a one-character text; 255 for any other text (empty, two or more).
std::uint8_t stb(std::string_view Inp);

// Code of a one-character text; 256 for any other text. Callers that store
// the result in a byte keep its low 8 bits, so 256 becomes 0 there.
std::int32_t rhc(std::string_view FFa);

// Value of two upper-case hexadecimal digits ("00" to "FF"); throws
// HexConversionError for lower case, one digit or any other text.
std::uint8_t dec(std::string_view Inp);

// A 16-bit number as the file writes it: low byte, then high byte.
// Only the low 16 bits of a larger number survive.
constexpr std::array<std::uint8_t, 2> pair16(std::uint32_t x) {
    return {static_cast<std::uint8_t>(x & 0xFFu), static_cast<std::uint8_t>((x >> 8) & 0xFFu)};
}

}  // namespace core
