// The word-at-a-time tests against the same test byte by byte: every byte
// value, at every place in the word, beside every other.
#include "text/byte_words.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The word of eight bytes `fill`, but `byte` at `at`.
std::uint64_t word_with(unsigned char fill, unsigned char byte, std::size_t at) {
    std::array<char, 8> bytes;
    bytes.fill(static_cast<char>(fill));
    bytes[at] = static_cast<char>(byte);
    return text::word_at(bytes.data());
}

// The top bit of byte `at` in the machine's byte order.
std::uint64_t top_bit_of(std::size_t at) {
    std::array<unsigned char, 8> bytes{};
    bytes[at] = 0x80;
    std::uint64_t word;
    std::memcpy(&word, bytes.data(), sizeof word);
    return word;
}

TEST(ByteWords, EachTestMarksExactlyTheBytesItIsAbout) {
    for (const unsigned fill : {0x00u, 0x01u, 0x0Au, 0x20u, 0x41u, 0x7Fu, 0x80u, 0xFFu}) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (std::size_t at = 0; at < 8; ++at) {
                const std::uint64_t word = word_with(static_cast<unsigned char>(fill), static_cast<unsigned char>(byte), at);
                std::uint64_t zero = 0, equal = 0, control = 0;
                for (std::size_t i = 0; i < 8; ++i) {
                    const unsigned b = i == at ? byte : fill;
                    if (b == 0) zero |= top_bit_of(i);
                    if (b == '\n') equal |= top_bit_of(i);
                    if (b < 0x20) control |= top_bit_of(i);
                }
                SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(at) + " among " + std::to_string(fill));
                EXPECT_EQ(text::zero_bytes(word), zero);
                EXPECT_EQ(text::bytes_equal(word, '\n'), equal);
                EXPECT_EQ(text::control_bytes(word), control);
                EXPECT_EQ(text::count_marked(equal), static_cast<unsigned>(__builtin_popcountll(equal)));
            }
        }
    }
}

// Every word is looked at, the last one too where it overlaps the one before.
TEST(ByteWords, EveryWordReachesEachByte) {
    const auto no_zero = [](std::uint64_t word) { return text::zero_bytes(word) == 0; };
    for (std::size_t length = 8; length <= 25; ++length) {
        const std::string plain(length, 'a');
        EXPECT_TRUE(text::every_word(plain, no_zero)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string bytes = plain;
            bytes[at] = '\0';
            EXPECT_FALSE(text::every_word(bytes, no_zero)) << "zero at " << at << " of " << length;
        }
    }
}

}  // namespace
