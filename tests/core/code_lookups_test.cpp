/*
 * Checks the small conversions between characters, hex digits and bytes, above all what each gives
 * for input outside its domain: stb and rhc return a fixed number, dec throws, and pair16 drops
 * the bits above the low 16.
 */
#include "core/code_lookups.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::dec;
using core::rhc;
using core::stb;

// The count constructor keeps code 0 as a string of length 1, where a C string literal would end
// there.
std::string one(int code) { return std::string(1, static_cast<char>(code)); }

TEST(CodeLookups, StbGivesTheByteOfOneCharacterAnd255OtherwiseSoCode255IsAmbiguous) {
    struct Case { std::string text; int expected; } cases[] = {
        {"", 255}, {one(0), 0}, {"A", 65}, {one(0xE9), 0xE9}, {one(255), 255}, {"AB", 255}, {"\r\n", 255},
    };
    for (const auto& c : cases) EXPECT_EQ(stb(c.text), c.expected) << "text of length " << c.text.size();
}

TEST(CodeLookups, RhcGivesTheCodeOfOneCharacterAnd256OtherwiseWhichIsZeroAsAByte) {
    struct Case { std::string text; int expected; } cases[] = {
        {"", 256}, {one(0), 0}, {"[", 91}, {one(255), 255}, {"ab", 256},
    };
    for (const auto& c : cases) EXPECT_EQ(rhc(c.text), c.expected) << "text of length " << c.text.size();
    // Cut to a byte, 256 (hex 100) becomes 0, the same as the code of a real NUL character.
    EXPECT_EQ(static_cast<std::uint8_t>(rhc("") & 0xFF), 0);
}

TEST(CodeLookups, DecReadsTwoUpperCaseHexDigits) {
    struct Case { const char* text; int expected; } cases[] = {
        {"00", 0}, {"0A", 10}, {"1A", 26}, {"7F", 127}, {"FF", 255},
    };
    for (const auto& c : cases) EXPECT_EQ(dec(c.text), c.expected) << c.text;
    for (int v = 0; v < 256; ++v) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // There is no terminating NUL, so the view below must state its length. For 26 the digits
        // are 26 >> 4 = 1 and 26 & 15 = 10, giving "1A".
        const char text[2] = {kDigits[v >> 4], kDigits[v & 15]};
        EXPECT_EQ(dec(std::string_view(text, 2)), v);
    }
}

TEST(CodeLookups, DecRaisesForAnythingButTwoUpperCaseHexDigits) {
    for (const char* text : {"ff", "0a", "F", "", "100", "G0", " 1", "0x"}) {
        EXPECT_THROW(dec(text), core::HexConversionError) << '"' << text << '"';
    }
}

// 70000 is hex 11170; its low 16 bits are 1170, so the pair is 70, 11.
TEST(CodeLookups, PairRuleWritesLowByteThenHighByteOfTheLow16Bits) {
    struct Case { std::uint32_t x; std::uint8_t low, high; } cases[] = {
        {0, 0x00, 0x00}, {19, 0x13, 0x00}, {255, 0xFF, 0x00}, {256, 0x00, 0x01},
        {300, 0x2C, 0x01}, {65535, 0xFF, 0xFF}, {65536, 0x00, 0x00}, {70000, 0x70, 0x11},
    };
    for (const auto& c : cases) {
        const auto pair = core::pair16(c.x);
        EXPECT_EQ(pair[0], c.low) << c.x;
        EXPECT_EQ(pair[1], c.high) << c.x;
    }
}

}  // namespace
