/*
 * Checks the Windows-1252 conversion in both directions: bytes to characters and back, then
 * characters that must yield no byte.
 */
#include "core/windows1252.h"

#include <gtest/gtest.h>

namespace {

// Coming back to the same byte also proves that no two bytes share a character. The assertion
// stops the test before an empty optional is read.
TEST(Windows1252, AllBytesHaveACharacterAndComeBack) {
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = core::cp1252_to_unicode(static_cast<std::uint8_t>(b));
        const auto back = core::unicode_to_cp1252(ch);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Windows1252, KnownCharacters) {
    struct Case { int byte; char32_t ch; } cases[] = {
        {0x41, U'A'}, {0x80, U'\u20AC'}, {0x8A, U'\u0160'}, {0x9C, U'\u0153'}, {0x9F, U'\u0178'},
        {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
        // The five codes Windows leaves undefined stand for the C1 controls.
        {0x81, U'\u0081'}, {0x8D, U'\u008D'}, {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x9D, U'\u009D'},
    };
    for (const auto& c : cases) EXPECT_EQ(core::cp1252_to_unicode(static_cast<std::uint8_t>(c.byte)), c.ch);
}

// U+0080 has no byte although byte 0x80 exists, because that byte stands for the euro sign.
TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte) {
    for (char32_t ch : {U'\u0080', U'\u0100', U'\u03A9', U'\u20AD', U'\U0001F600', U'\u0301'}) {
        EXPECT_FALSE(core::unicode_to_cp1252(ch).has_value()) << static_cast<unsigned>(ch);
    }
}

}  // namespace
