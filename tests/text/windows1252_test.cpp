// Windows-1252 both ways, the finding for a character it lacks, and how a
// message names such a character.
#include "text/windows1252.h"

#include <gtest/gtest.h>

namespace {

// The single-character conversions are checked first, as a round trip over all 256 bytes and then
// against known pairs and characters that must have no byte. The whole-text functions follow,
// where to_windows1252 returns a variant: the bytes, or a NoWindows1252Form for the first
// character that does not fit.
TEST(Windows1252, AllBytesHaveACharacterAndComeBack) {
    // An int counter, because a std::uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = text::cp1252_to_unicode(static_cast<std::uint8_t>(b));
        const auto back = text::unicode_to_cp1252(ch);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Windows1252, KnownCharacters) {
    struct Case { int byte; char32_t ch; } cases[] = {
        {0x41, U'A'}, {0x80, U'\u20AC'}, {0x8A, U'\u0160'}, {0x92, U'\u2019'}, {0x9C, U'\u0153'},
        {0x9F, U'\u0178'}, {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
        // The five codes Windows leaves undefined stand for the C1 controls.
        {0x81, U'\u0081'}, {0x8D, U'\u008D'}, {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x9D, U'\u009D'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::cp1252_to_unicode(static_cast<std::uint8_t>(c.byte)), c.ch) << "byte " << c.byte;
        EXPECT_EQ(text::unicode_to_cp1252(c.ch), c.byte) << "byte " << c.byte;
    }
}

TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte) {
    // C1 controls other than the five, and characters near the table's own.
    for (char32_t ch : {U'\u0080', U'\u0082', U'\u009F', U'\u0100', U'\u03A9', U'\u20AD', U'\u2017',
                        U'\U0001F600', U'\u0301', U'\uFFFD'}) {
        EXPECT_FALSE(text::unicode_to_cp1252(ch).has_value()) << static_cast<unsigned>(ch);
    }
}

TEST(Windows1252, TextBothWays) {
    // The length is given because the text holds a zero byte, at which a string built from the
    // bare literal would stop. The 10 bytes become 16 in UTF-8: E9 and 81 grow by one byte each,
    // 80 and 93 by two.
    const std::string bytes("caf\xE9 \x80\x93\x81\x00!", 10);
    EXPECT_EQ(text::decode_windows1252(bytes), std::u32string(U"caf\u00E9 \u20AC\u201C\u0081\0!", 10));
    EXPECT_EQ(text::windows1252_to_utf8(bytes), std::string("caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C\xC2\x81\x00!", 16));

    const auto back = text::to_windows1252(text::decode_windows1252(bytes));
    // Asserted before std::get, which would throw if the variant held a finding.
    ASSERT_TRUE(std::holds_alternative<std::string>(back));
    EXPECT_EQ(std::get<std::string>(back), bytes);
}

TEST(Windows1252, FindingNamesTheFirstCharacterWithoutAFormAndItsLine) {
    struct Case {
        const char* what;
        std::u32string text;
        text::NoWindows1252Form finding;
    } cases[] = {
        {"first line", U"zo\u0142\u0107", {U'\u0142', 2, 1}},
        {"CR LF lines", U"ok\r\nfine\r\nzo\u0142\r\n\u2603", {U'\u0142', 12, 3}},
        {"LF lines", U"a\nb\n\u2603", {U'\u2603', 4, 3}},
        {"a lone CR does not start a line", U"a\rb\U0001F600", {U'\U0001F600', 3, 1}},
        {"a combining mark", U"q\u0301", {U'\u0301', 1, 1}},
    };
    for (const auto& c : cases) {
        const auto result = text::to_windows1252(c.text);
        ASSERT_TRUE(std::holds_alternative<text::NoWindows1252Form>(result)) << c.what;
        EXPECT_EQ(std::get<text::NoWindows1252Form>(result), c.finding) << c.what;
    }
}

TEST(Windows1252, UnicodeNames) {
    // Zeros pad the number to at least four hex digits; larger values keep all five or six.
    EXPECT_EQ(text::unicode_name(U'\u0142'), "U+0142");
    EXPECT_EQ(text::unicode_name(U'\u00E9'), "U+00E9");
    EXPECT_EQ(text::unicode_name(U'\0'), "U+0000");
    EXPECT_EQ(text::unicode_name(U'\uFFFD'), "U+FFFD");
    EXPECT_EQ(text::unicode_name(U'\U0001F600'), "U+1F600");
    EXPECT_EQ(text::unicode_name(U'\U0010FFFF'), "U+10FFFF");
}

}  // namespace
