#include "core/calc_translation.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The calculator's codes for the characters it draws differently, written
// out from its character set: Windows-1252 code -> calculator code.
const std::map<int, int> kSpecial = {
    {193, 138}, {192, 139}, {194, 140}, {196, 141},  // Á À Â Ä
    {225, 142}, {224, 143}, {226, 144}, {228, 145},  // á à â ä
    {201, 146}, {200, 147}, {202, 148}, {203, 149},  // É È Ê Ë
    {233, 150}, {232, 151}, {234, 152}, {235, 153},  // é è ê ë
    {205, 154}, {204, 155}, {206, 156}, {207, 157},  // Í Ì Î Ï
    {237, 158}, {236, 159}, {238, 160}, {239, 161},  // í ì î ï
    {211, 162}, {210, 163}, {212, 164}, {214, 165},  // Ó Ò Ô Ö
    {243, 166}, {242, 167}, {244, 168}, {246, 169},  // ó ò ô ö
    {218, 170}, {217, 171}, {219, 172}, {220, 173},  // Ú Ù Û Ü
    {250, 174}, {249, 175}, {251, 176}, {252, 177},  // ú ù û ü
    {199, 178}, {231, 179}, {209, 180}, {241, 181},  // Ç ç Ñ ñ
    {91, 193},                                       // [
    {223, 188},                                      // ß
};

TEST(CalcTranslation, EveryCodeMapsAsTheCalculatorShowsIt) {
    for (int c = 0; c < 256; ++c) {
        const auto special = kSpecial.find(c);
        const int expected = special != kSpecial.end() ? special->second : c;
        EXPECT_EQ(core::to_calc_code(static_cast<std::uint8_t>(c)), expected) << "code " << c;
    }
}

TEST(CalcTranslation, LettersTheCalculatorLacksKeepTheirCodes) {
    // Ã Å Æ Õ Ø Ý ã å æ õ ø ý ÿ Ð ð × ÷, the grave accent and ]
    for (int c : {195, 197, 198, 213, 216, 221, 227, 229, 230, 245, 248, 253, 255, 208, 240, 215, 247, 96, 93}) {
        EXPECT_EQ(core::to_calc_code(static_cast<std::uint8_t>(c)), c) << "code " << c;
    }
}

TEST(CalcTranslation, AcuteAIsNeverConfusedWithTheBracketItsCodeEquals) {
    EXPECT_EQ(core::to_calc_code(193), 138);  // Á
    EXPECT_EQ(core::to_calc_code('['), 193);
}

TEST(CalcTranslation, ReadingBackGivesTheCharacterTheCalculatorShows) {
    for (const auto& [cp1252, calc] : kSpecial) {
        EXPECT_EQ(core::from_calc_code(static_cast<std::uint8_t>(calc)), cp1252) << "calc code " << calc;
    }
    EXPECT_EQ(core::from_calc_code('A'), 'A');
    EXPECT_EQ(core::from_calc_code(195), 195);  // Ã passes both ways unchanged
}

}  // namespace
