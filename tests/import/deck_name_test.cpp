/*
 * Checks how a deck gets its name on the calculator, which has room for eight characters. A name
 * taken from the output path is always made to fit, by dropping and cutting characters, whereas a
 * name given outright is either kept as written or refused with DeckNameError. A separate check
 * tells whether a name has the usual form, and it is stricter: "lower" is accepted as an explicit
 * name without being a usual one.
 */
#include "import/deck_name.h"

#include <gtest/gtest.h>

namespace {

struct DefaultNameCase {
    const char* output;
    const char* name;
};

class DefaultName : public ::testing::TestWithParam<DefaultNameCase> {};

TEST_P(DefaultName, FromTheOutputStem) {
    EXPECT_EQ(quizdeck::default_deck_name(GetParam().output), GetParam().name) << GetParam().output;
}

// Folder and extension go first, then everything but ASCII letters and digits, and the rest is put
// in capitals and cut at eight: "Unit 3 - verbs" becomes UNIT3VERBS, then UNIT3VER. QDECK stands
// in when nothing is left.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultName,
                         ::testing::Values(DefaultNameCase{"french.8xp", "FRENCH"},
                                           DefaultNameCase{"class/Unit 3 - verbs.8xp", "UNIT3VER"},
                                           DefaultNameCase{"biology2024.8xp", "BIOLOGY2"},
                                           DefaultNameCase{"x.y.8xp", "XY"},
                                           DefaultNameCase{"español.8xp", "ESPAOL"},
                                           DefaultNameCase{"---.8xp", "QDECK"},
                                           DefaultNameCase{"", "QDECK"},
                                           DefaultNameCase{"abcdefgh.8xp", "ABCDEFGH"}));

TEST(ExplicitName, WrittenAsGivenInWindows1252) {
    EXPECT_EQ(quizdeck::explicit_deck_name("QDECK"), "QDECK");
    EXPECT_EQ(quizdeck::explicit_deck_name("lower"), "lower");
    EXPECT_EQ(quizdeck::explicit_deck_name(""), "");
    EXPECT_EQ(quizdeck::explicit_deck_name("ABCDEFGH"), "ABCDEFGH");
    EXPECT_EQ(quizdeck::explicit_deck_name("CAF\xC3\x89"), "CAF\xC9");
    // Nine code points, since the accent follows its E separately; the limit is applied after they
    // are joined. The literal is split because a hex escape would otherwise take in the digits
    // after it.
    EXPECT_EQ(quizdeck::explicit_deck_name("CAFE\xCC\x81" "1234"), "CAF\xC9" "1234");  // 8 once composed
}

TEST(ExplicitName, MoreThanEightCharactersOrNoWindows1252FormIsRefused) {
    EXPECT_THROW(quizdeck::explicit_deck_name("ABCDEFGHI"), quizdeck::DeckNameError);
    // A Greek capital delta, valid UTF-8 but absent from Windows-1252; the next input is not UTF-8
    // at all.
    EXPECT_THROW(quizdeck::explicit_deck_name("\xCE\x94" "ELTA"), quizdeck::DeckNameError);
    EXPECT_THROW(quizdeck::explicit_deck_name("\xFF"), quizdeck::DeckNameError);
}

TEST(UsualName, ALetterThenLettersAndDigits) {
    for (const char* usual : {"A", "QDECK", "Z9", "ABCDEFGH", "UNIT3"}) {
        EXPECT_TRUE(quizdeck::is_usual_calculator_name(usual)) << usual;
    }
    for (const char* unusual : {"", "qdeck", "9LIVES", "MY DECK", "CAF\xC9", "A_B", "ABCDEFGHI"}) {
        EXPECT_FALSE(quizdeck::is_usual_calculator_name(unusual)) << unusual;
    }
}

}  // namespace
