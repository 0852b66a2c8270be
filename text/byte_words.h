// A text's bytes eight at a time, read as one 64-bit word: the scans most
// bytes pass (ASCII, no line break, a letter the calculator shares) test a
// word where they would test eight bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace text {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kTopBits = 0x8080808080808080ull;

// The eight bytes at `p`, in the machine's byte order.
inline std::uint64_t word_at(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The top bit of each byte of `word` that is zero, and no other bit: the
// low seven bits of a byte are added to 0x7F, which reaches its top bit
// unless they are all zero, without a carry into the next byte.
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
    constexpr std::uint64_t kLowBits = ~kTopBits;
    return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// The top bit of each byte of `word` that is `byte`.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
    return zero_bytes(word ^ (kEachByte * byte));
}

// The top bit of each byte of `word` below 0x20, a control character.
constexpr std::uint64_t control_bytes(std::uint64_t word) { return zero_bytes(word & (kEachByte * 0xE0)); }

// How many bytes a mask of top bits marks.
constexpr unsigned count_marked(std::uint64_t top_bits) {
    return static_cast<unsigned>(((top_bits >> 7) * kEachByte) >> 56);
}

// Whether `plain` holds for every word of `bytes`, at least eight of them,
// the last eight read again where they overlap the word before.
template <typename Plain>
bool every_word(std::string_view bytes, Plain plain) {
    for (std::size_t at = 0; at + 8 < bytes.size(); at += 8) {
        if (!plain(word_at(bytes.data() + at))) return false;
    }
    return plain(word_at(bytes.data() + bytes.size() - 8));
}

}  // namespace text
