// Window text to deck bytes: composed first, then Windows-1252, stopping at
// the first character that has no Windows-1252 form.
#include "ui/qt/card_text_conversion.h"

#include <gtest/gtest.h>

namespace {

TEST(CardTextConversion, ComposesThenConverts) {
    const auto bytes = ui::to_windows1252(QString::fromUtf8("e\u0301t\u00E9 \u20AC\r\nx"));
    ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
    EXPECT_EQ(std::get<std::string>(bytes), std::string("\xE9t\xE9 \x80\r\nx"));
}

TEST(CardTextConversion, NamesTheFirstUnencodableCharacterAndItsLine) {
    const auto result = ui::to_windows1252(QString::fromUtf8("ok\r\nfine\r\nzo\u0142\u0107\r\n\u2603"));
    ASSERT_TRUE(std::holds_alternative<ui::UnencodableCharacter>(result));
    const auto found = std::get<ui::UnencodableCharacter>(result);
    EXPECT_EQ(found.character, U'\u0142');
    EXPECT_EQ(found.line, 3);
    EXPECT_EQ(ui::unicode_name(found.character), QStringLiteral("U+0142"));
    EXPECT_EQ(ui::unicode_name(U'\U0001F600'), QStringLiteral("U+1F600"));
}

TEST(CardTextConversion, ACombiningMarkWithNoComposedFormIsUnencodable) {
    const auto result = ui::to_windows1252(QString::fromUtf8("q\u0301"));
    ASSERT_TRUE(std::holds_alternative<ui::UnencodableCharacter>(result));
    EXPECT_EQ(std::get<ui::UnencodableCharacter>(result).character, U'\u0301');
}

}  // namespace
