// text/text_decoding: bytes to text. Strict UTF-8 with the place of the
// first bad byte, the choice between UTF-8 and Windows-1252 for an input,
// UTF-8 written out; and an input's bytes as UTF-8 for the readers: UTF-16
// by its byte order mark, a UTF-8 file with some Windows-1252 lines decided
// line by line.
#include <gtest/gtest.h>

#include "tests/support/test_name.h"
#include "text/spaces.h"
#include "text/text_decoding.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace {

using text::Encoding;

// Rows of bytes go through the decoders, and the text, the encoding chosen and the place of the
// first bad byte are compared with what each row expects. Whole-text decoding comes first, then
// the strict UTF-8 routines below it, then the reading of inputs as UTF-8, and last the tidying of
// spaces. Expected values are mostly written out by hand; the length check and the Windows-1252
// check instead compare two library functions with each other, so they show agreement between the
// two. Rows share no state, so they can run in any order.
struct DetectionCase {
    const char* name;
    std::string bytes;
    // Empty lets the decoder choose from the bytes; a value settles the encoding, so C3 A8 becomes
    // one letter as UTF-8 but two characters as Windows-1252.
    std::optional<Encoding> forced;
    std::u32string text;
    Encoding encoding;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DetectionCase. A failure then prints the row's name instead of its raw bytes.
void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }

class EncodingDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(EncodingDetection, DecodesAsExpected) {
    const auto& c = GetParam();
    const auto decoded = text::decode_text(c.bytes, c.forced);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
}

// The name field becomes part of the test name unchanged, so it must be unique and made of
// letters, digits and underscores. The rows with malformed UTF-8 show the fallback: C0 AF would be
// an overlong "/", so strict UTF-8 refuses it and each byte is read as one Windows-1252 character.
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
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << c.what << ": accepted invalid UTF-8";
        } catch (const text::InvalidUtf8& e) {
            EXPECT_EQ(e.line(), c.line) << c.what;
            EXPECT_EQ(e.offset(), c.offset) << c.what;
        }
    }
}

// Strict UTF-8: each malformed sequence is refused at its first byte.
TEST(Utf8, RefusesMalformedSequencesAtTheirFirstByte) {
    struct Case {
        const char* what;
        // The row for a sequence cut by an ASCII byte splits its literal because a hex escape
        // takes every hex digit that follows: joined up, the "a" would become part of the escape.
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
        // No row expects 99, so a decoder that fails without setting the offset is caught by the
        // comparison below.
        std::size_t bad = 99;
        EXPECT_FALSE(text::decode_utf8(c.bytes, &bad).has_value()) << c.what;
        EXPECT_EQ(bad, c.bad_offset) << c.what;
    }
}

TEST(Utf8, EncodesEveryLengthAndBack) {
    // After one character of each length come the edges of each length: 7F is the last one-byte
    // character, 80 and 7FF bound two bytes, 800 and FFFF three, 10000 and 10FFFF four.
    const std::u32string chars = U"a\u00E9\u20AC\U0001F600\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
    const std::string bytes = text::encode_utf8(chars);
    // The first four characters take 1 + 2 + 3 + 4 = 10 bytes, which is where the two comparisons
    // divide the output.
    EXPECT_EQ(bytes.substr(0, 10), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(bytes.substr(10), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    // An empty optional compares unequal to a string, so a refused decode fails here without being
    // dereferenced.
    EXPECT_EQ(text::decode_utf8(bytes), chars);
}

// An input's bytes as UTF-8 for the readers.
struct InputCase {
    const char* what;
    std::string bytes;
    std::optional<Encoding> forced;
    std::string utf8;
    Encoding encoding;
    // Line numbers from 1, filled only for an input reported as UTF-8 that has some Windows-1252
    // lines. An input read as Windows-1252 throughout leaves it empty, as the default does.
    std::vector<std::size_t> windows1252_lines{};
};

class InputDecoding : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputDecoding, GivesTheTextAndSaysHowItWasRead) {
    const auto& c = GetParam();
    const auto input = text::read_as_utf8(c.bytes, c.forced);
    EXPECT_EQ(input.text(), c.utf8);
    EXPECT_EQ(input.encoding, c.encoding);
    EXPECT_EQ(input.windows1252_lines, c.windows1252_lines);
    // This equality holds because no row has more than ten such lines; beyond ten the list stops
    // growing while the count goes on.
    EXPECT_EQ(input.windows1252_line_count, c.windows1252_lines.size());
}

// The UTF-16 rows give an explicit length because a plain literal would end at its first zero
// byte. In the surrogate row, D83D and DE00 combine as 10000 + 3D * 400 + 200 = 1F600, all in hex.
// The row with a letter across the eighth byte puts C3 at offset 7 and A9 at offset 8, on either
// side of an eight-byte boundary. Descriptions go through test_name because GoogleTest names
// cannot hold their spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputDecoding,
    ::testing::Values(
        InputCase{"utf-8 is the input itself", "\xC3\xA9t\xC3\xA9\n", {}, "\xC3\xA9t\xC3\xA9\n", Encoding::Utf8},
        InputCase{"utf-8 mark dropped", "\xEF\xBB\xBFq\n", {}, "q\n", Encoding::Utf8},
        InputCase{"utf-16 little endian with its mark", std::string("\xFF\xFE\xE9\0t\0\xE9\0\r\0\n\0", 12), {},
                  "\xC3\xA9t\xC3\xA9\r\n", Encoding::Utf16Le},
        InputCase{"utf-16 big endian with its mark", std::string("\xFE\xFF\0a\x20\xAC", 6), {}, "a\xE2\x82\xAC",
                  Encoding::Utf16Be},
        InputCase{"utf-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {}, "\xF0\x9F\x98\x80",
                  Encoding::Utf16Le},
        InputCase{"windows-1252 throughout", "caf\xE9\nf\xEAte\n", {}, "caf\xC3\xA9\nf\xC3\xAAte\n",
                  Encoding::Windows1252},
        InputCase{"utf-8 with one windows-1252 line", "\xC3\xA9t\xC3\xA9\r\nsummer\r\nf\xEAte\r\n", {},
                  "\xC3\xA9t\xC3\xA9\r\nsummer\r\nf\xC3\xAAte\r\n", Encoding::Utf8, {3}},
        InputCase{"lone cr lines counted as the readers count them", "\xC3\xA9\rx\r\xE9\r", {},
                  "\xC3\xA9\rx\r\xC3\xA9\r", Encoding::Utf8, {3}},
        InputCase{"windows-1252 asked for", "\xC3\xA9", Encoding::Windows1252, "\xC3\x83\xC2\xA9", Encoding::Windows1252},
        InputCase{"windows-1252 signs 80 to 9f", "\x80\x93\x81", {}, "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81",
                  Encoding::Windows1252},
        InputCase{"long windows-1252 lines", "Caf\xE9 cr\xE8me br\xFBl\xE9" "e \x80 5, \x93na\xEFve\x94 d\xE9j\xE0 vu\r\nplain ascii line\r\n", {},
                  "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xE2\x82\xAC 5, \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D d\xC3\xA9j\xC3\xA0 vu\r\n"
                  "plain ascii line\r\n",
                  Encoding::Windows1252},
        InputCase{"utf-8 letter across the eighth byte", "1234567\xC3\xA9\nabcdefgh\xE9\n", {},
                  "1234567\xC3\xA9\nabcdefgh\xC3\xA9\n", Encoding::Utf8, {2}}),
    [](const auto& info) { return testing_support::test_name(info.param.what); });

// An input handed over is read where it is when it has room: the same text.
TEST_P(InputDecoding, GivesTheSameTextReadWhereItIs) {
    const auto& c = GetParam();
    // A Windows-1252 byte takes at most three bytes in UTF-8, so n bytes grow by at most 2n. The
    // three sizes ask for no spare room, for some, and for more than the worst case.
    for (const std::size_t room : {std::size_t{0}, c.bytes.size(), 2 * c.bytes.size() + 32}) {
        std::string bytes;
        // Reserved before the assignment so that the copy goes into the larger buffer;
        // initializing the string from c.bytes would give no such room. The capacity may exceed
        // the request, so room 0 does not guarantee a full buffer.
        bytes.reserve(c.bytes.size() + room);
        bytes = c.bytes;
        // The string is passed as a modifiable variable, unlike in the test above. It is declared
        // before the result and so outlives it, which matters if the result's text lies in that
        // buffer.
        const auto input = text::read_as_utf8(bytes, c.forced);
        EXPECT_EQ(input.text(), c.utf8) << "room " << room;
        EXPECT_EQ(input.encoding, c.encoding);
        EXPECT_EQ(input.windows1252_lines, c.windows1252_lines);
    }
}

TEST(InputDecoding, NamesTheFirstTenWindows1252LinesAndCountsThemAll) {
    std::string bytes = "\xC3\xA9\n";
    for (int i = 0; i < 12; ++i) bytes += "\xE9\n";
    const auto input = text::read_as_utf8(bytes);
    EXPECT_EQ(input.windows1252_lines, (std::vector<std::size_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(input.windows1252_line_count, 12u);
}

TEST(InputDecoding, BrokenUtf16AndUtf8AskedForAreFoundWithTheirPlace) {
    try {
        text::read_as_utf8(std::string("\xFF\xFE" "a\0\n\0\x00\xDC", 8));
        ADD_FAILURE() << "a lone low surrogate was read";
    } catch (const text::InvalidUtf16& e) {
        EXPECT_EQ(e.line(), 2u);
        EXPECT_EQ(e.offset(), 6u);
    }
    // Five bytes are the mark, one whole unit and half of another.
    EXPECT_THROW(text::read_as_utf8(std::string("\xFE\xFF\0a\0", 5)), text::InvalidUtf16);  // cut short
    try {
        // Asking for UTF-8 turns off the line-by-line fallback, so the same kind of byte that is
        // converted in a mixed input is an error here.
        text::read_as_utf8("ok\n\xE9", Encoding::Utf8);
        ADD_FAILURE() << "Windows-1252 was read as UTF-8";
    } catch (const text::InvalidUtf8& e) {
        EXPECT_EQ(e.line(), 2u);
        EXPECT_EQ(e.offset(), 3u);
    }
}

TEST(Utf8Check, FindsTheFirstByteThatIsNotUtf8AsTheDecoderDoes) {
    const std::string cases[] = {"", "plain ascii, longer than eight bytes", "\xC3\xA9", "\xC0\xAF", "\xE0\x80\xAF",
                                 "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80", "abcdefgh\xE9", "\xE2\x82"};
    for (const std::string& bytes : cases) {
        // Starts at the full length, the answer expected for valid input, since the decoder
        // reports an offset only for a bad byte. For "abcdefgh" and E9 both functions must give 8;
        // for the cut E2 82 both must give 0.
        std::size_t bad = bytes.size();
        text::decode_utf8(bytes, &bad);
        EXPECT_EQ(text::valid_utf8_length(bytes), bad) << bytes;
    }
}

TEST(Windows1252, ConvertsEveryByteIntoABufferOfTheExactSize) {
    std::string every;
    // The counter is an int because an eight-bit one could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    const std::string utf8 = text::windows1252_to_utf8(every);
    EXPECT_EQ(utf8.size(), text::windows1252_utf8_size(every));
    // Converting straight to UTF-8 and decoding that must give the same characters as decoding
    // Windows-1252 directly, including for the bytes that have no assigned sign.
    EXPECT_EQ(text::decode_utf8(utf8), text::decode_windows1252(every));
}

struct SpaceCase {
    const char* what;
    std::u32string text;
    // The designated initializers in the rows must follow the order in which SpaceRules declares
    // its members; an empty pair of braces takes the defaults, under which runs of spaces stay.
    text::SpaceRules rules;
    std::u32string tidied;
};

class Spaces : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(Spaces, AreFoldedCollapsedOrKeptAsTheRulesSay) {
    EXPECT_EQ(text::tidy_spaces(GetParam().text, GetParam().rules), GetParam().tidied);
}

// The last row needs the no-break spaces turned into spaces before collapsing: "un" is then
// followed by two spaces that become one, and the space at the end is trimmed. With collapse alone
// a no-break space is neither merged nor trimmed, and tabs are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, Spaces,
    ::testing::Values(
        SpaceCase{"narrow no-break space", U"10\u202F000", {}, U"10 000"},
        SpaceCase{"thin space", U"a\u2009b", {}, U"a b"},
        SpaceCase{"figure space", U"1\u20072", {}, U"1 2"},
        SpaceCase{"medium mathematical space", U"x\u205Fy", {}, U"x y"},
        SpaceCase{"zero width space joiners and word joiner removed", U"a\u200Bb\u200Cc\u200Dd\u2060e", {}, U"abcde"},
        SpaceCase{"byte order mark inside the text removed", U"a\uFEFFb", {}, U"ab"},
        SpaceCase{"runs kept without collapsing", U"Answer   1", {}, U"Answer   1"},
        SpaceCase{"runs collapsed and ends trimmed", U"  Paris  capitale ", {.collapse = true}, U"Paris capitale"},
        SpaceCase{"tabs kept when collapsing", U"a\t\tb", {.collapse = true}, U"a\t\tb"},
        SpaceCase{"no-break space kept unless it is a space", U"a\u00A0", {.collapse = true}, U"a\u00A0"},
        SpaceCase{"no-break space as a space", U"un\u00A0 deux\u00A0", {.no_break_is_space = true, .collapse = true},
                  U"un deux"}),
    [](const auto& info) { return testing_support::test_name(info.param.what); });

}  // namespace
