/*
 * Checks how the bytes of a card file become text. Without a forced encoding, bytes that are valid
 * UTF-8 are read as such and others fall back to Windows-1252; a forced encoding is followed, and
 * forced UTF-8 throws on bad input instead of falling back. The last test takes the UTF-8 encoder
 * and decoder there and back.
 */
#include "cli/text_decoding.h"

#include <gtest/gtest.h>

#include "cli/utf8.h"

namespace {

using quizdeck::Encoding;

struct DetectionCase {
    const char* what;
    std::string bytes;
    // Empty means the encoding is to be detected.
    std::optional<Encoding> forced;
    std::u32string text;
    Encoding encoding;
};

class EncodingDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(EncodingDetection, DecodesAsExpected) {
    const auto& c = GetParam();
    const auto decoded = quizdeck::decode_text(c.bytes, c.forced);
    EXPECT_EQ(decoded.text, c.text) << c.what;
    EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
}

// The bytes ED A0 80 would spell a surrogate, which UTF-8 forbids, so they are read as three
// Windows-1252 characters, the last being the euro sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingDetection,
    ::testing::Values(
        DetectionCase{"ASCII is UTF-8", "abc", {}, U"abc", Encoding::Utf8},
        DetectionCase{"valid UTF-8", "m\xC3\xA8re \xE2\x82\xAC", {}, U"m\u00E8re \u20AC", Encoding::Utf8},
        DetectionCase{"the byte order mark is dropped", "\xEF\xBB\xBFq", {}, U"q", Encoding::Utf8},
        DetectionCase{"a lone high byte means Windows-1252", "caf\xE9", {}, U"caf\u00E9", Encoding::Windows1252},
        DetectionCase{"0x80-0x9F are the Windows-1252 signs", "\x80\x93\x9F", {}, U"\u20AC\u201C\u0178",
                      Encoding::Windows1252},
        DetectionCase{"an overlong form is not UTF-8", "\xC0\xAF", {}, U"\u00C0\u00AF", Encoding::Windows1252},
        DetectionCase{"a UTF-8 surrogate is not UTF-8", "\xED\xA0\x80", {}, U"\u00ED\u00A0\u20AC",
                      Encoding::Windows1252},
        DetectionCase{"a sequence cut short is not UTF-8", "ab\xC3", {}, U"ab\u00C3", Encoding::Windows1252},
        DetectionCase{"Windows-1252 when asked, even for valid UTF-8", "\xC3\xA8", Encoding::Windows1252,
                      U"\u00C3\u00A8", Encoding::Windows1252},
        DetectionCase{"UTF-8 when asked", "\xC3\xA8", Encoding::Utf8, U"\u00E8", Encoding::Utf8}),
    [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

TEST(EncodingDetection, ForcedUtf8ReportsTheLineAndByteOfTheFirstBadByte) {
    try {
        quizdeck::decode_text("ok\r\nfine\nbad \xE9 here", Encoding::Utf8);
        FAIL() << "accepted invalid UTF-8";
    } catch (const quizdeck::InvalidUtf8& e) {
        EXPECT_EQ(e.line(), 3u);
        EXPECT_EQ(e.offset(), 13u);
    }
}

TEST(Utf8, EncodesEveryLengthAndBack) {
    // One character for each UTF-8 length, from one byte to four: 10 bytes in all.
    const std::u32string text = U"a\u00E9\u20AC\U0001F600";
    const std::string bytes = quizdeck::encode_utf8(text);
    EXPECT_EQ(bytes, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(quizdeck::decode_utf8(bytes), text);
}

}  // namespace
