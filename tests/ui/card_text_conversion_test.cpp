// The Write button's boundary: window text (UTF-8) to deck bytes, composed
// first, then Windows-1252, stopping at the first character that has no
// Windows-1252 form.
#include "ui/card_text_conversion.h"

#include <gtest/gtest.h>

namespace {

using text::NoWindows1252Form;

// An e followed by the combining acute U+0301 and the ready-made U+00E9 must both end as the byte
// E9. CR LF passes through unchanged.
TEST(CardTextConversion, ComposesThenConverts) {
    const auto bytes = ui::card_text_to_windows1252("e\u0301t\u00E9 \u20AC\r\nx");
    ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
    EXPECT_EQ(std::get<std::string>(bytes), std::string("\xE9t\xE9 \x80\r\nx"));
}

TEST(CardTextConversion, NamesTheFirstUnencodableCharacterAndItsLine) {
    const auto result = ui::card_text_to_windows1252("ok\r\nfine\r\nzo\u0142\u0107\r\n\u2603");
    ASSERT_TRUE(std::holds_alternative<NoWindows1252Form>(result));
    const auto found = std::get<NoWindows1252Form>(result);
    EXPECT_EQ(found.character, U'\u0142');
    EXPECT_EQ(found.line, 3u);
}

// No single character exists for q with an acute, so the mark stays separate and is itself named,
// not the q.
TEST(CardTextConversion, ACombiningMarkWithNoComposedFormIsUnencodable) {
    const auto result = ui::card_text_to_windows1252("q\u0301");
    ASSERT_TRUE(std::holds_alternative<NoWindows1252Form>(result));
    EXPECT_EQ(std::get<NoWindows1252Form>(result).character, U'\u0301');
}

TEST(CardTextConversion, BytesThatAreNotUtf8StandForTheReplacementCharacter) {
    const auto result = ui::card_text_to_windows1252("fine\r\nbad \xE9");
    ASSERT_TRUE(std::holds_alternative<NoWindows1252Form>(result));
    // The 10 counts from zero: "fine" is 4, CR and LF make 6, and "bad " makes 10.
    EXPECT_EQ(std::get<NoWindows1252Form>(result), (NoWindows1252Form{U'\uFFFD', 10, 2}));
}

}  // namespace
