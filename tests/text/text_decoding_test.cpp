// Bytes to text: strict UTF-8 with the place of the first bad byte, the
// choice between UTF-8 and Windows-1252 for an input, and UTF-8 written out.
#include "text/text_decoding.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace {

using text::Encoding;

// These tests feed raw bytes to decode_text, decode_utf8 and encode_utf8 and compare the result
// with text, bytes or an error position written out by hand. A DetectionCase with an empty forced
// lets decode_text choose the encoding itself, while a set one dictates it. Bad input surfaces in
// two ways: decode_text with UTF-8 forced throws InvalidUtf8 carrying line and offset, while
// decode_utf8 returns an empty optional and writes the offset through its pointer.
struct DetectionCase {
    const char* name;
    std::string bytes;
    std::optional<Encoding> forced;
    std::u32string text;
    Encoding encoding;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DetectionCase.
void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }

class EncodingDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(EncodingDetection, DecodesAsExpected) {
    const auto& c = GetParam();
    const auto decoded = text::decode_text(c.bytes, c.forced);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
}

// One bad sequence decides for the whole input: in "caf\xE9" the E9 opens a three-byte sequence
// that never comes, so every byte is read as Windows-1252. ED A0 80 likewise becomes three
// characters, not one. The lambda turns each name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingDetection,
    ::testing::Values(
        DetectionCase{"ascii_is_utf8", "abc", {}, U"abc", Encoding::Utf8},
        DetectionCase{"valid_utf8", "m\xC3\xA8re \xE2\x82\xAC", {}, U"m\u00E8re \u20AC", Encoding::Utf8},
        DetectionCase{"byte_order_mark_dropped", "\xEF\xBB\xBFq", {}, U"q", Encoding::Utf8},
        DetectionCase{"lone_high_byte_means_windows1252", "caf\xE9", {}, U"caf\u00E9", Encoding::Windows1252},
        DetectionCase{"bytes_80_to_9F_are_the_windows1252_signs", "\x80\x93\x9F", {}, U"\u20AC\u201C\u0178",
                      Encoding::Windows1252},
        DetectionCase{"overlong_form_is_not_utf8", "\xC0\xAF", {}, U"\u00C0\u00AF", Encoding::Windows1252},
        DetectionCase{"utf8_surrogate_is_not_utf8", "\xED\xA0\x80", {}, U"\u00ED\u00A0\u20AC",
                      Encoding::Windows1252},
        DetectionCase{"sequence_cut_short_is_not_utf8", "ab\xC3", {}, U"ab\u00C3", Encoding::Windows1252},
        DetectionCase{"windows1252_when_asked_even_for_utf8", "\xC3\xA8", Encoding::Windows1252, U"\u00C3\u00A8",
                      Encoding::Windows1252},
        DetectionCase{"utf8_when_asked", "\xC3\xA8", Encoding::Utf8, U"\u00E8", Encoding::Utf8}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EncodingDetection, ForcedUtf8ReportsTheLineAndByteOfTheFirstBadByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t line, offset;
    } cases[] = {
        {"LF and CR LF each end a line", "ok\r\nfine\nbad \xE9 here", 3, 13},
        {"a lone CR ends a line too", "a\rb\r\r\xFF", 4, 5},
        {"the byte order mark counts in the offset", "\xEF\xBB\xBFok\x80", 1, 5},
        {"the lead byte of a cut sequence", "x\n\xE2\x82", 2, 2},
    };
    for (const auto& c : cases) {
        try {
            text::decode_text(c.bytes, Encoding::Utf8);
            // Reached only when decode_text returned instead of throwing.
            ADD_FAILURE() << c.what << ": accepted invalid UTF-8";
        } catch (const text::InvalidUtf8& e) {
            EXPECT_EQ(e.line(), c.line) << c.what;
            EXPECT_EQ(e.offset(), c.offset) << c.what;
        }
    }
}

// Strict UTF-8: each malformed sequence is refused at its first byte.
TEST(Utf8, RefusesMalformedSequencesAtTheirFirstByte) {
    // In the row cut by an ASCII byte the literal is split in two because a hex escape takes in
    // every hex digit after it, and "a" is one.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t bad_offset;
    } cases[] = {
        {"a continuation byte alone", "ab\x80", 2},
        {"a lead byte never used (C0, C1)", "\xC1\xBF", 0},
        {"an overlong two-byte form", "\xC0\x80", 0},
        {"an overlong three-byte form", "x\xE0\x80\xAF", 1},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", 0},
        {"a UTF-16 surrogate", "\xED\xB2\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"a lead byte past F4", "\xF5\x80\x80\x80", 0},
        {"a sequence cut by the end", "ok\xF0\x9F\x98", 2},
        {"a sequence cut by an ASCII byte", "\xC3" "a", 0},
        {"the second of two characters", "\xC3\xA9\xE9", 2},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a decoder that refuses the input but leaves the offset unwritten
        // still fails.
        std::size_t bad = 99;
        EXPECT_FALSE(text::decode_utf8(c.bytes, &bad).has_value()) << c.what;
        EXPECT_EQ(bad, c.bad_offset) << c.what;
    }
}

TEST(Utf8, EncodesEveryLengthAndBack) {
    // The first four characters take 1, 2, 3 and 4 bytes. The rest sit on the borders between
    // lengths: 7F is the last of one byte, 80 and 7FF bound two, 800 and FFFF three, 10000 and
    // 10FFFF four.
    const std::u32string chars = U"a\u00E9\u20AC\U0001F600\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
    const std::string bytes = text::encode_utf8(chars);
    // 1 + 2 + 3 + 4 = 10 bytes, which is where the border characters begin.
    EXPECT_EQ(bytes.substr(0, 10), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(bytes.substr(10), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(text::decode_utf8(bytes), chars);
}

}  // namespace
