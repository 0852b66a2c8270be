/*
 * Checks how the header lines that open an Anki text export are recognised and read. Each table
 * row sends one text through three steps: the test for a header on the first line, the reading of
 * the headers, and the choice of question and answer columns from what was read. A separate test
 * keeps ordinary cards that begin with a number sign from being taken for an export.
 */
#include "import/anki_text.h"

#include <gtest/gtest.h>

namespace {

using quizdeck::AnkiHeaders;

struct HeaderCase {
    const char* name;
    std::string text;
    std::optional<std::string> separator;
    // No value means that no usable header was read, which is not the same as false: "#html:maybe"
    // gives no value, "#html:False" gives false.
    std::optional<bool> html;
    // Counted from 1, passing over guid, notetype and deck columns: a deck in column 2 leaves 1
    // and 3.
    std::pair<std::size_t, std::size_t> card_columns;
    std::size_t lines;
};

class AnkiHeaderLines : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(AnkiHeaderLines, AreObeyed) {
    const auto& c = GetParam();
    EXPECT_TRUE(quizdeck::starts_with_anki_header(c.text));
    const AnkiHeaders headers = quizdeck::read_anki_headers(c.text);
    EXPECT_EQ(headers.separator, c.separator);
    EXPECT_EQ(headers.html, c.html);
    EXPECT_EQ(quizdeck::anki_card_columns(headers), c.card_columns);
    EXPECT_EQ(headers.lines, c.lines);
}

// A later header replaces an earlier one, so PIPE, space, Colon ends as a colon, with all three
// lines counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnkiHeaderLines,
    ::testing::Values(
        HeaderCase{"as_anki_writes_them", "#separator:tab\n#html:true\n#tags column:3\na\tb\tc\n", "\t", true, {1, 2}, 3},
        HeaderCase{"names_in_any_case", "#separator:Semicolon\r\n#html:False\r\nx", ";", false, {1, 2}, 2},
        HeaderCase{"every_name", "#separator:PIPE\n#separator:space\n#separator:Colon\n", ":", std::nullopt, {1, 2}, 3},
        HeaderCase{"a_single_character", "#separator:\xC2\xA7\n", "\xC2\xA7", std::nullopt, {1, 2}, 1},
        HeaderCase{"a_comma_as_itself", "#separator:,\n", ",", std::nullopt, {1, 2}, 1},
        HeaderCase{"a_header_once_written_as_a_row", "#separator:tab\t\t\n#html:true\t\t\n", "\t", true, {1, 2}, 2},
        HeaderCase{"unknown_values_are_skipped", "#separator:dash\n#html:maybe\n", std::nullopt, std::nullopt, {1, 2}, 2},
        HeaderCase{"guid_notetype_and_deck_come_first",
                   "#separator:tab\n#guid column:1\n#notetype column:2\n#deck column:3\n#tags column:6\n", "\t",
                   std::nullopt, {4, 5}, 5},
        HeaderCase{"a_meta_column_between_the_fields", "#deck column:2\n", std::nullopt, std::nullopt, {1, 3}, 1},
        HeaderCase{"other_headers_are_skipped", "#notetype:Basic\n#deck:French\n#tags:a b\n#columns:Front\tBack\nq\ta",
                   std::nullopt, std::nullopt, {1, 2}, 4}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AnkiHeaders, OnlyAKnownKeyOnTheFirstLineMakesAnExport) {
    EXPECT_FALSE(quizdeck::starts_with_anki_header("#1\tone\n"));
    EXPECT_FALSE(quizdeck::starts_with_anki_header("#note: this is mine\n"));
    EXPECT_FALSE(quizdeck::starts_with_anki_header("la m\xC3\xA8re\n#separator:tab\n"));
    EXPECT_TRUE(quizdeck::starts_with_anki_header("# Separator :tab\n"));
}

}  // namespace
