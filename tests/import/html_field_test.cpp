/*
 * Checks how one HTML field of an Anki export becomes a single line of plain UTF-8 text, together
 * with whether separate lines were joined and how many sounds and images were left out. Each case
 * in the table runs twice, once straight through html_field_to_side and once after slim_html, and
 * both must give the same side. Two further tests send fields of 70,000 characters through
 * import_cards, to show that the length limit applies to the text and not to the markup around it.
 */
#include "import/html_field.h"

#include "import/card_import.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quizdeck::HtmlSide;

// A field and the side it must give. Fields may hold UTF-8 or Windows-1252 bytes, but the side is
// UTF-8: "caf\xE9" must come out as "caf\xC3\xA9".
struct HtmlCase {
    // Used unchanged as the end of the test's name, so only ASCII letters, digits and underscores
    // will do, and each must be unique.
    const char* name;
    // Literals are cut after a hex escape when a hex digit follows, as in "\xE2\x80\xAF" "000";
    // otherwise the zeros would be read as part of the escape.
    std::string field;
    // Text, then whether lines were joined, then the number of media left out. Values not written
    // are false and 0. "chat<div>cat</div>" is a join, but "cat<br>" is not, since no text follows
    // the break.
    HtmlSide side;
};

// Both tests below use this class, so a case added to the table is checked by each of them.
class HtmlField : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlField, BecomesOneLineOfPlainText) {
    EXPECT_EQ(quizdeck::html_field_to_side(GetParam().field), GetParam().side) << GetParam().field;
}

// A large field is slimmed before it is measured: the side must not change.
TEST_P(HtmlField, GivesTheSameSideOnceSlimmed) {
    // Slimming may drop attributes and comments but must keep the tags that carry meaning: block
    // tags, or words would run together, and img tags, or the media count would fall from 2 to 0
    // for the field with two images.
    EXPECT_EQ(quizdeck::html_field_to_side(quizdeck::slim_html(GetParam().field).html), GetParam().side)
        << GetParam().field;
}

// Fields as Anki's editor stores them and its "#html:true" export writes them.
INSTANTIATE_TEST_SUITE_P(
    Anki, HtmlField,
    ::testing::Values(
        HtmlCase{"block_around_a_word", "<div>cat</div>", {"cat"}},
        HtmlCase{"no_break_space_trimmed", "dog&nbsp;", {"dog"}},
        HtmlCase{"ampersand", "R&amp;D", {"R&D"}},
        HtmlCase{"bold_counts_only_what_shows", "<b>le p\xC3\xA8re</b>", {"le p\xC3\xA8re"}},
        HtmlCase{"editor_lines_are_joined", "chat<div>cat</div>", {"chat cat", true}},
        HtmlCase{"br_between_words", "un<br>deux<br />trois", {"un deux trois", true}},
        HtmlCase{"paragraphs_and_list_items", "<p>a</p><p>b</p><ul><li>c</li></ul>", {"a b c", true}},
        HtmlCase{"trailing_br_is_no_join", "cat<br>", {"cat"}},
        HtmlCase{"white_space_collapsed", "  a \t\n  b  ", {"a b"}},
        HtmlCase{"no_break_spaces_collapse_too", "a&nbsp;&nbsp; b", {"a b"}},
        HtmlCase{"typed_no_break_spaces_as_well", "cat\xC2\xA0", {"cat"}},
        HtmlCase{"typed_no_break_space_between_words", "un\xC2\xA0 deux", {"un deux"}},
        HtmlCase{"thin_and_narrow_spaces", "10\xE2\x80\xAF" "000\xE2\x80\x89km", {"10 000 km"}},
        HtmlCase{"heading_then_text", "<h3>Nom</h3>Paul", {"Nom Paul", true}},
        HtmlCase{"table_cells", "<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", {"a b c", true}},
        HtmlCase{"rule_quote_and_pre", "a<hr>b<blockquote>c</blockquote><pre>d</pre>", {"a b c d", true}},
        HtmlCase{"definition_list", "<dl><dt>chat</dt><dd>cat</dd></dl>", {"chat cat", true}},
        HtmlCase{"inline_elements_join_nothing", "<b>un</b><i>deux</i><span>trois</span>", {"undeuxtrois"}},
        HtmlCase{"named_references_with_windows_1252_forms",
                 "&eacute;&Auml;&euro;&rsquo;&hellip;&lt;&gt;&quot;&apos;&copy;",
                 {"\xC3\xA9\xC3\x84\xE2\x82\xAC\xE2\x80\x99\xE2\x80\xA6<>\"'\xC2\xA9"}},
        HtmlCase{"decimal_and_hex_references", "&#233;&#xE9;&#XE9;&#65;", {"\xC3\xA9\xC3\xA9\xC3\xA9" "A"}},
        HtmlCase{"windows_1252_range_as_browsers_read_it", "it&#146;s", {"it\xE2\x80\x99s"}},
        HtmlCase{"reference_without_a_name_stays", "R&D & co; &unknown; &zz", {"R&D & co; &unknown; &zz"}},
        HtmlCase{"named_references_of_characters_the_calculator_lacks", "&alpha;&rarr;&Omega;",
                 {"\xCE\xB1\xE2\x86\x92\xCE\xA9"}},
        HtmlCase{"legacy_names_without_a_semicolon", "caf&eacute &amp co &copy2024", {"caf\xC3\xA9 & co \xC2\xA9" "2024"}},
        HtmlCase{"longest_legacy_name_then_the_rest", "&notit; &notin;", {"\xC2\xACit; \xE2\x88\x89"}},
        HtmlCase{"a_name_of_two_characters", "&NotEqualTilde;", {"\xE2\x89\x82\xCC\xB8"}},
        HtmlCase{"a_name_needing_its_semicolon_stays_without", "&alpha x", {"&alpha x"}},
        HtmlCase{"escaped_tag_is_text", "&lt;b&gt;", {"<b>"}},
        HtmlCase{"nul_reference_is_a_replacement", "a&#0;", {"a\xEF\xBF\xBD"}},
        HtmlCase{"cloze", "{{c1::Paris}}", {"Paris"}},
        HtmlCase{"cloze_with_hint", "The capital is {{c1::Paris::capital}}.", {"The capital is Paris."}},
        HtmlCase{"two_clozes_and_a_nested_one", "{{c1::a}} {{c2::b {{c3::c}}}}", {"a b c"}},
        HtmlCase{"cloze_around_bold", "{{c1::<b>Paris</b>}}", {"Paris"}},
        HtmlCase{"cloze_shared_by_two_cards", "{{c1,2::Paris}} est", {"Paris est"}},
        HtmlCase{"sound_left_out", "chat[sound:chat.mp3]", {"chat", false, 1}},
        HtmlCase{"image_left_out", "<img src=\"cat.jpg\">cat<img src='a>b.png'/>", {"cat", false, 2}},
        HtmlCase{"comments_styles_and_scripts_go", "<!-- x -->a<style>b{}</style><script>c()</script>",
                 {"a"}},
        HtmlCase{"a_lone_less_than_is_text", "1 < 2", {"1 < 2"}},
        HtmlCase{"unclosed_tag_is_text", "a <b", {"a <b"}},
        HtmlCase{"attributes_with_quotes", "<span style=\"color: red\">rouge</span>", {"rouge"}},
        HtmlCase{"windows_1252_bytes_are_read", "caf\xE9", {"caf\xC3\xA9"}},
        HtmlCase{"empty", "", {""}},
        HtmlCase{"only_markup", "<div><br></div>", {""}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

namespace {

// If the raw field were measured, the picture's address alone would make it too long; the next
// test shows that 70,000 characters of text are refused.
TEST(LargeHtmlField, IsMeasuredOnceItsMarkupIsGone) {
    // A picture pasted into Anki's editor: a 70 KB data: address inside the tag.
    const std::string image = "<img src=\"data:image/png;base64," + std::string(70000, 'A') + "\">";
    quizdeck::ImportOptions options;
    options.path = "export.txt";
    const auto imported =
        quizdeck::import_cards("#separator:tab\n#html:true\nParis" + image + "\tcapitale\n", options);
    EXPECT_TRUE(imported.problems.empty());
    EXPECT_EQ(imported.cards, (std::vector<quizdeck::Card>{{"Paris", "capitale"}}));

    // The quoted "a>b" checks that a > inside an attribute does not end the tag. If it did, the
    // rest of the attribute would show up as text.
    const auto slim = quizdeck::slim_html("<p title='a>b'>x</p><!-- gone -->" + image + "\xC3\xA9");
    EXPECT_EQ(slim.html, "<p>x</p><img>\xC3\xA9");
    // Counts characters, not bytes: x is one, and the accented letter is one although it takes two
    // bytes. Tags add nothing.
    EXPECT_EQ(slim.text_characters, 2u);
}

TEST(LargeHtmlField, OfMuchTextIsRefusedWithTheLengthOfItsText) {
    const std::string text(70000, 'x');
    // The options give no path, so the headers alone must tell the format. The second field is one
    // letter long, which leaves the first as the only cause of a problem.
    const auto imported = quizdeck::import_cards("#separator:tab\n#html:true\n<b>" + text + "</b>\ta\n",
                                                 quizdeck::ImportOptions{});
    // ASSERT, because the next lines read problems[0], which must not be touched when the list is
    // empty.
    ASSERT_EQ(imported.problems.size(), 1u);
    EXPECT_EQ(imported.problems[0].kind, quizdeck::ProblemKind::SideTooLong);
    // The raw field is 70,007 characters long with its <b> and </b>; the count told to the user
    // leaves those 7 out.
    EXPECT_EQ(imported.problems[0].count, 70000u);
}

}  // namespace
