#include "calcfile/program_file_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <span>
#include <vector>

#include "core/card_set_body.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"

namespace {

using testing_support::from_hex;

// The default deck, byte for byte: two cards, name QDECK.
const char* const kDefaultDeckHex =
    "2A 2A 54 49 38 33 46 2A"                            // **TI83F*
    "1A 0A 00"                                           // signature tail
    "4D 65 6D 6F 72 69 71 75 65 73 74 20 51 75 69 7A 64 65 63 6B"  // Memoriquest Quizdeck
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "47 00"                                              // data section: 19 + 52
    "0D 00"                                              // entry header length
    "36 00"                                              // variable data length: 2 + 52
    "06"                                                 // protected program
    "51 44 45 43 4B 00 00 00"                            // QDECK
    "00 00"                                              // version, flags
    "36 00"                                              // variable data length again
    "34 00"                                              // program length 52
    "9A 02 1C 00"
    "51 75 65 73 74 69 6F 6E 20 23 31 00 51 75 65 73 74 69 6F 6E 20 23 32 00 AC 00"
    "41 6E 73 77 65 72 20 23 31 00 41 6E 73 77 65 72 20 23 32 00 AF 00"
    "90 11";                                             // checksum 4496

std::vector<std::uint8_t> body_bytes(std::string_view qtext, std::string_view atext, int ncards) {
    auto buffer = std::make_unique<core::BodyBuffer>();
    const std::size_t bodylen = core::build_body(qtext, atext, ncards, *buffer);
    return {buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(bodylen)};
}

TEST(ProgramFileLayout, DefaultDeckIsExactly128KnownBytes) {
    const auto body = body_bytes("Question #1\r\nQuestion #2", "Answer #1\r\nAnswer #2", 2);
    const auto file = calcfile::make_program_file("QDECK", body);
    EXPECT_EQ(testing_support::to_hex(file), testing_support::to_hex(from_hex(kDefaultDeckHex)));
    EXPECT_EQ(file.size(), 128u);
}

TEST(ProgramFileLayout, ChecksumIsTheSumOfBytes55ToTheBodyEnd) {
    const auto body = body_bytes(testing_support::largest_side(true), testing_support::largest_side(false), 250);
    const auto file = calcfile::make_program_file("BIGDECK", body);
    ASSERT_EQ(file.size(), 7584u);
    const unsigned sum = std::accumulate(file.begin() + 55, file.end() - 2, 0u);
    EXPECT_EQ(file[file.size() - 2], sum & 0xFF);
    EXPECT_EQ(file[file.size() - 1], (sum >> 8) & 0xFF);
    EXPECT_EQ(file[53] | (file[54] << 8), 19 + 7508);
    EXPECT_EQ(file[72] | (file[73] << 8), 7508);
}

TEST(ProgramFileLayout, NameIsCutToEightBytesAndZeroPadded) {
    struct Case { std::string name; const char* field; } cases[] = {
        {"", "00 00 00 00 00 00 00 00"},
        {"A", "41 00 00 00 00 00 00 00"},
        {"ABCDEFGH", "41 42 43 44 45 46 47 48"},
        {"ABCDEFGHIJ", "41 42 43 44 45 46 47 48"},
        {"lower1", "6C 6F 77 65 72 31 00 00"},   // written as given, not upper-cased
        {"\xC9t\xE9", "C9 74 E9 00 00 00 00 00"},  // Windows-1252 bytes, not translated
    };
    const auto body = body_bytes("Q", "A", 1);
    for (const auto& c : cases) {
        const auto file = calcfile::make_program_file(c.name, body);
        const std::vector<std::uint8_t> field(file.begin() + 60, file.begin() + 68);
        EXPECT_EQ(testing_support::to_hex(field), c.field) << c.name;
    }
}

// The checksum wraps at 16 bits; the checksum bytes are not summed themselves.
TEST(ByteChannel, ChecksumKeepsTheLow16Bits) {
    struct Sum { unsigned total; const char* bytes; } sums[] = {
        {65536, "00 00"}, {65535, "FF FF"}, {70000, "70 11"}, {0, "00 00"}, {4496, "90 11"},
    };
    for (const auto& s : sums) {
        calcfile::ChannelCounters counters;
        std::vector<std::uint8_t> file;
        calcfile::ByteChannel channel(counters, file);
        channel.reset();
        for (unsigned left = s.total; left > 0;) {
            const auto byte = static_cast<std::uint8_t>(std::min(left, 255u));
            channel.pcout(byte);
            left -= byte;
        }
        const std::size_t summed = file.size();
        channel.write_checksum();
        const std::vector<std::uint8_t> tail(file.begin() + static_cast<std::ptrdiff_t>(summed), file.end());
        EXPECT_EQ(testing_support::to_hex(tail), s.bytes) << s.total;
        EXPECT_EQ(counters.fpos, static_cast<std::int16_t>(summed + 2));
    }
}

// The sum taken eight bytes at a time is the sum of the bytes one by one: at
// every length around a word and around a lane's 128 words, at the largest
// bytes (the lanes' worst case) and at mixed ones.
TEST(ByteChannel, ByteSumIsTheSumOfEveryByte) {
    std::vector<std::uint8_t> mixed(70000);
    std::uint32_t state = 12345;
    for (auto& byte : mixed) byte = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    const std::vector<std::uint8_t> largest(70000, 0xFF);
    for (const std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 1023, 1024, 1025, 1031, 2048, 2049, 65535, 70000}) {
        for (const bool all_ff : {false, true}) {
            const std::span<const std::uint8_t> part((all_ff ? largest : mixed).data(), length);
            const auto expected = std::accumulate(part.begin(), part.end(), std::uint32_t{0});
            EXPECT_EQ(calcfile::byte_sum(part), expected) << length << (all_ff ? " bytes of FF" : " mixed bytes");
        }
    }
    // Not only from the start of a word.
    const std::span<const std::uint8_t> unaligned(mixed.data() + 3, 5000);
    EXPECT_EQ(calcfile::byte_sum(unaligned), std::accumulate(unaligned.begin(), unaligned.end(), std::uint32_t{0}));
}

TEST(ByteChannel, FirstByteAfterResetLandsAtOffsetZero) {
    calcfile::ChannelCounters counters{123, 456};
    std::vector<std::uint8_t> file{1, 2, 3};
    calcfile::ByteChannel channel(counters, file);
    channel.reset();
    channel.pout(0x2A);
    EXPECT_EQ(counters.fpos, 1);
    EXPECT_EQ(counters.chksum, 0u);  // pout does not count toward the checksum
    EXPECT_EQ(file, std::vector<std::uint8_t>{0x2A});
}

}  // namespace
