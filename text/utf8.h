// UTF-8 <-> code points, strict: overlong forms, surrogates and values past
// U+10FFFF are invalid, as a text editor or a flash-card app never writes them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "text/byte_words.h"

namespace text {

// The code points of `bytes`, or nothing when they are not valid UTF-8.
// `bad_offset` (if given) receives the offset of the first invalid byte.
std::optional<std::u32string> decode_utf8(std::string_view bytes, std::size_t* bad_offset = nullptr);

// How many of the eight bytes at `p` come before the first that is not
// ASCII (8 when all are ASCII).
inline std::size_t ascii_bytes_of_eight(const char* p) {
    const std::uint64_t high = word_at(p) & kTopBits;
    if (high == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) return static_cast<std::size_t>(std::countr_zero(high) / 8);
    return 0;  // counted byte by byte
}

// How many bytes at the start of `bytes` are valid UTF-8 (all of them when
// the text is valid), checked without decoding; a run of ASCII goes eight
// bytes at a time.
std::size_t valid_utf8_length(std::string_view bytes);

void append_utf8(std::string& out, char32_t ch);

// Writes the UTF-8 bytes of `ch` at `out` (room for four) and returns how many.
std::size_t put_utf8(char* out, char32_t ch);
std::string encode_utf8(std::u32string_view text);

}  // namespace text
