// The composition table, row by row, as the user steps through it with
// grave accents.
#include "core/accent_cycle.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Checks core::accent_cycle against a hand-written table of 22 rows, each a ring that leads from a
// plain character through its forms and back. The same rows drive two parameterized tests: one
// feeds each result into the next call, the other starts afresh at every code. The remaining tests
// cover codes outside the rows, and one of them builds its set of exceptions from the same table,
// so a changed row changes what it expects.
struct Cycle {
    const char* label;
    std::vector<int> codes;  // plain character first, then its forms in order
};

// Written out from the table the typing instructions describe (Windows-1252).
const std::vector<Cycle> kCycles = {
    {"A", {65, 192, 193, 194, 195, 196, 197, 198}},
    {"B", {66, 223}},
    {"C", {67, 199}},
    {"D", {68, 208}},
    {"E", {69, 200, 201, 202, 203}},
    {"I", {73, 204, 205, 206, 207}},
    {"N", {78, 209}},
    {"O", {79, 210, 211, 212, 213, 214}},
    {"U", {85, 217, 218, 219, 220}},
    {"X", {88, 215}},
    {"Y", {89, 221}},
    {"zero", {48, 216, 248}},
    {"a", {97, 224, 225, 226, 227, 228, 229, 230}},
    {"c", {99, 231}},
    {"d", {100, 240}},
    {"e", {101, 232, 233, 234, 235}},
    {"i", {105, 236, 237, 238, 239}},
    {"n", {110, 241}},
    {"o", {111, 242, 243, 244, 245, 246}},
    {"u", {117, 249, 250, 251, 252}},
    {"x", {120, 247}},
    {"y", {121, 253, 255}},
};

void PrintTo(const Cycle& cycle, std::ostream* out) { *out << "the " << cycle.label << " row"; }

class AccentCycleRow : public testing::TestWithParam<Cycle> {};

// Each result is the next input, so a wrong step also upsets the ones after it. For row B, {66,
// 223}, step 1 expects codes[1 % 2] = 223 and step 2 expects codes[2 % 2] = 66.
TEST_P(AccentCycleRow, StepsThroughEveryFormAndBackToThePlainCharacter) {
    const auto& codes = GetParam().codes;
    int code = codes.front();
    for (std::size_t step = 1; step <= codes.size(); ++step) {
        code = core::accent_cycle(code);
        EXPECT_EQ(code, codes[step % codes.size()]) << "after " << step << " grave accents";
    }
    EXPECT_EQ(code, codes.front()) << "a row with n forms comes back after n + 1 steps";
}

TEST_P(AccentCycleRow, AnyFormMovesOneStepOn) {
    // The state of a composition is the character itself: a directly typed
    // form steps on like a composed one.
    const auto& codes = GetParam().codes;
    // The remainder closes the ring: in row y, 255 at index 2 must give codes[3 % 3], which is
    // 121.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(core::accent_cycle(codes[i]), codes[(i + 1) % codes.size()]) << "code " << codes[i];
    }
}

// GoogleTest puts the label into the test's name, so a label must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(CompositionTable, AccentCycleRow, testing::ValuesIn(kCycles),
                         [](const testing::TestParamInfo<Cycle>& row) { return std::string(row.param.label); });

TEST(AccentCycle, BackslashBecomesTheGraveAccentWhichStays) {
    EXPECT_EQ(core::accent_cycle(92), 96);
    EXPECT_EQ(core::accent_cycle(96), 96);
}

TEST(AccentCycle, EveryOtherCodeMapsToItself) {
    std::set<int> in_a_cycle;
    for (const auto& cycle : kCycles) in_a_cycle.insert(cycle.codes.begin(), cycle.codes.end());
    ASSERT_EQ(in_a_cycle.size(), 84u) << "the 22 rows hold 84 distinct codes";

    int unchanged = 0;
    for (int code = 0; code <= 255; ++code) {
        // 92 is the one code outside the rows that changes, so it is left out; 96 stays in and
        // must map to itself. That leaves 256 - 84 - 1 = 171 codes.
        if (in_a_cycle.count(code) || code == 92) continue;
        EXPECT_EQ(core::accent_cycle(code), code) << "code " << code;
        ++unchanged;
    }
    EXPECT_EQ(unchanged, 171);
    EXPECT_EQ(core::accent_cycle(256), 256) << "the lookup's 'no character' passes through";
}

TEST(AccentCycle, TheTableIsNotAPlainListOfAccents) {
    struct Case {
        int code;
        int expected;
        const char* why;
    };
    for (const Case& c : std::vector<Case>{
             {'b', 'b', "lowercase b has no cycle"},
             {222, 222, "Thorn is in no cycle"},
             {254, 254, "thorn is in no cycle"},
             {159, 159, "Y with diaeresis (0x9F) is in no cycle"},
             {138, 138, "S with caron is in no cycle"},
             {214, 79, "O's cycle ends at O with diaeresis, never reaching O with stroke"},
             {246, 111, "o's cycle ends at o with diaeresis, never reaching o with stroke"},
             {221, 89, "Y has only Y acute"},
             {253, 255, "y acute goes on to y with diaeresis"},
             {' ', ' ', "space"},
             {13, 13, "CR"},
             {10, 10, "LF"},
         }) {
        EXPECT_EQ(core::accent_cycle(c.code), c.expected) << c.why;
    }
    // The lowest code above 127 in the table is 192, so this whole block has to stay fixed.
    for (int code = 128; code <= 191; ++code) EXPECT_EQ(core::accent_cycle(code), code) << code;
}

}  // namespace
