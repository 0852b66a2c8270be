// A cell's value in the form a card shows it: numbers as written out in
// full, dates from their serials, the formats that make a number a date,
// and Excel's escapes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/sheet/cells.h"

namespace {

using namespace quizdeck::sheet;

// Pins down how a raw cell value becomes the text a card shows, by calling four functions directly
// on literals: number shortening, serial to date, the test of whether a format means a date, and
// the undoing of escapes. No workbook is opened and the tests share no state, so each can run
// alone and in any order. Input that is not a usable number comes back as nullopt, while an escape
// that names no whole character is left as it stands.
TEST(CellValues, NumbersInTheirShortestExactForm) {
    EXPECT_EQ(shortest_number("3.1415899999999999"), "3.14159");  // Excel's 17 digits
    EXPECT_EQ(shortest_number("0.30000000000000004"), "0.30000000000000004");
    EXPECT_EQ(shortest_number("1E-3"), "0.001");
    EXPECT_EQ(shortest_number("1000000"), "1000000");
    // Twenty digits are more than a double holds, so what comes back is the 17 digits that
    // identify the nearest double.
    EXPECT_EQ(shortest_number("12345678901234567890"), "1.2345678901234567e+19");
    EXPECT_EQ(shortest_number("1e21"), "1e+21");
    EXPECT_EQ(shortest_number("1234567890123456"), "1234567890123456");
    // Small numbers are written out down to 1e-6; at 1e-7 the exponent form takes over.
    EXPECT_EQ(shortest_number("0.000001"), "0.000001");
    EXPECT_EQ(shortest_number("1e-7"), "1e-07");
    EXPECT_EQ(shortest_number("123.456"), "123.456");
    EXPECT_EQ(shortest_number("-0"), "0");
    EXPECT_EQ(shortest_number("-2.5"), "-2.5");
    EXPECT_EQ(shortest_number(" 7 "), "7");
    EXPECT_EQ(shortest_number("seven"), std::nullopt);
    // Too large for a double: refused like a word, not turned into infinity.
    EXPECT_EQ(shortest_number("1e999"), std::nullopt);
    EXPECT_EQ(shortest_number(""), std::nullopt);
}

TEST(CellValues, DatesFromTheirSerials) {
    EXPECT_EQ(date_of_serial(45352, false), "2024-03-01");
    // The fraction is the part of a day: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(date_of_serial(45353.75, false), "2024-03-02T18:00:00");
    EXPECT_EQ(date_of_serial(0.5, false), "12:00:00");
    EXPECT_EQ(date_of_serial(1, false), "1900-01-01");
    EXPECT_EQ(date_of_serial(59, false), "1900-02-28");
    EXPECT_EQ(date_of_serial(60, false), "1900-02-29");  // the day Excel counts that never was
    // Since 60 is taken by a day that never was, serials from 61 on run one ahead of the true
    // count of days.
    EXPECT_EQ(date_of_serial(61, false), "1900-03-01");
    EXPECT_EQ(date_of_serial(0, true), "1904-01-01");
    // The same day as 45352 above: the 1904 count runs 1462 days behind, and 45352 - 1462 = 43890.
    EXPECT_EQ(date_of_serial(43890, true), "2024-03-01");
}

struct FormatCase {
    std::uint32_t id;
    const char* code;
    bool date;
};

class NumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, ShowsADateOrNot) { EXPECT_EQ(is_date_format(GetParam().id, GetParam().code), GetParam().date); }

// The cases with an empty code are decided by the id alone; those with id 164 by their code. There
// a d or m counts only outside brackets, quotes and backslashes, so [Red], " m" and \d make no
// date.
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormat,
    ::testing::Values(FormatCase{0, "", false}, FormatCase{2, "", false}, FormatCase{14, "", true},
                      FormatCase{20, "", true}, FormatCase{22, "", true}, FormatCase{49, "", false},
                      FormatCase{164, "dd/mm/yyyy;@", true}, FormatCase{164, "yyyy\\-mm\\-dd", true},
                      FormatCase{164, "General", false}, FormatCase{164, "[Red]0.00\" m\"", false},
                      FormatCase{164, "[$-409]h:mm AM/PM", true}, FormatCase{164, "[h]:mm", true},
                      FormatCase{164, "0.00E+00", false}, FormatCase{164, "#,##0 \\d", false},
                      FormatCase{164, "_(* #,##0_)", false}));

TEST(CellValues, ExcelEscapesBecomeTheirCharacters) {
    EXPECT_EQ(unescape_excel("a_x0009_b"), "a\tb");
    EXPECT_EQ(unescape_excel("line_x000D_"), "line\r");
    // _x005F_ is an escaped underscore. What it yields is not read again, or the result would be
    // "A".
    EXPECT_EQ(unescape_excel("_x005F_x0041_"), "_x0041_");
    EXPECT_EQ(unescape_excel("_xZZZZ_"), "_xZZZZ_");
    EXPECT_EQ(unescape_excel("_xD800_"), "_xD800_");  // half a character stays as written
}

}  // namespace
