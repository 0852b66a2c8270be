#include "core/card_set_body.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/calc_translation.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"

namespace {

using testing_support::from_hex;

std::vector<std::uint8_t> body_of(std::string_view qtext, std::string_view atext, int ncards) {
    auto buffer = std::make_unique<core::BodyBuffer>();
    const std::size_t bodylen = core::build_body(qtext, atext, ncards, *buffer);
    return {buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(bodylen)};
}

TEST(CardSetBody, OneCardHiX) {
    EXPECT_EQ(body_of("HI", "X", 1), from_hex("9A 01 07 00 48 49 00 AC 00 58 00 AF 00"));
}

TEST(CardSetBody, DefaultTwoCards) {
    const auto body = body_of("Question #1\r\nQuestion #2", "Answer #1\r\nAnswer #2", 2);
    EXPECT_EQ(body, from_hex("9A 02 1C 00"
                             "51 75 65 73 74 69 6F 6E 20 23 31 00"   // Question #1
                             "51 75 65 73 74 69 6F 6E 20 23 32 00"   // Question #2
                             "AC 00"
                             "41 6E 73 77 65 72 20 23 31 00"         // Answer #1
                             "41 6E 73 77 65 72 20 23 32 00"         // Answer #2
                             "AF 00"));
    EXPECT_EQ(body.size(), 52u);
    EXPECT_EQ(body[28], 0xAC);
}

TEST(CardSetBody, CharactersAreTranslatedAndNothingIsEscaped) {
    // Í, Û and ù land on the marker values 9A, AC, AF; [ becomes C1, ß BC.
    EXPECT_EQ(body_of("\xCD\xDB", "\xF9[\xDF", 1),
              from_hex("9A 01 07 00 9A AC 00 AC 00 AF C1 BC 00 AF 00"));
    // A question that is just Û reads exactly like the section marker.
    EXPECT_EQ(body_of("\xDB", "", 1), from_hex("9A 01 06 00 AC 00 AC 00 00 AF 00"));
}

TEST(CardSetBody, OnlyCrLfEndsAStringALoneCrOrLfIsACharacter) {
    EXPECT_EQ(body_of("A\nB\rC", "D", 1), from_hex("9A 01 0A 00 41 0A 42 0D 43 00 AC 00 44 00 AF 00"));
    // A CR last in a side, and a CR just before a CR LF, are characters too.
    EXPECT_EQ(body_of("A\r\r\nB", "C\r\r\nD\r", 2),
              from_hex("9A 02 09 00 41 0D 00 42 00 AC 00 43 0D 00 44 0D 00 AF 00"));
}

// Long strings go eight letters at a time when none needs translating: a [,
// an accented letter or a CR at any place still gives its own code.
TEST(CardSetBody, EveryLetterOfALongStringIsTranslated) {
    for (const std::size_t length : {8, 13, 16, 17}) {
        const std::string plain = std::string("abcdefghijklmnopq").substr(0, length);
        for (std::size_t at = 0; at < length; ++at) {
            for (const char letter : {'[', '\xE9', '\r'}) {
                std::string question = plain;
                question[at] = letter;
                std::string codes = question;
                for (char& c : codes) c = static_cast<char>(core::to_calc_code(static_cast<std::uint8_t>(c)));
                const auto body = body_of(question, "x", 1);
                EXPECT_EQ(std::string(body.begin() + 4, body.begin() + 4 + static_cast<std::ptrdiff_t>(length)), codes)
                    << "code " << int(static_cast<unsigned char>(letter)) << " at " << at << " of " << length;
            }
        }
    }
}

TEST(CardSetBody, CardCountIsWrittenUntranslated) {
    for (int ncards : {91, 193, 250}) {
        std::string qtext, atext;
        for (int i = 0; i < ncards; ++i) {
            qtext += (i ? "\r\n" : "");
            atext += (i ? "\r\n" : "");
        }
        const auto body = body_of(qtext, atext, ncards);
        EXPECT_EQ(body[1], ncards);
        EXPECT_EQ(body.size(), 8u + 2u * static_cast<unsigned>(ncards));
    }
}

TEST(CardSetBody, LargestDeckIs7508Bytes) {
    const auto body = body_of(testing_support::largest_side(true), testing_support::largest_side(false), 250);
    EXPECT_EQ(body.size(), 7508u);
    EXPECT_EQ(body[1], 250);
    EXPECT_EQ(body[2] | (body[3] << 8), 4 + 250 * 15);  // 14 characters and a terminator each
}

TEST(CardSetBody, ANulCharacterIsRefusedSinceItWouldEndTheStringEarly) {
    auto buffer = std::make_unique<core::BodyBuffer>();
    EXPECT_THROW(core::build_body(std::string("A\0B", 3), "C", 1, *buffer), core::NulInCardError);
    EXPECT_THROW(core::build_body("A", std::string("\0", 1), 1, *buffer), core::NulInCardError);
}

TEST(CardSetBody, ABodyTooLargeForTheBufferIsRefusedNotOverrun) {
    const std::string huge(70000, 'x');
    auto buffer = std::make_unique<core::BodyBuffer>();
    EXPECT_THROW(core::build_body(huge, "", 1, *buffer), core::BodyOverflowError);
}

}  // namespace
