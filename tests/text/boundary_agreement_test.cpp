// The window and the command-line tool take the same card text to the same
// Windows-1252 bytes, and refuse the same texts for the same character: the
// window's Write boundary against the tool's conversion of one side.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "import/card_import.h"
#include "text/utf8.h"
#include "ui/card_text_conversion.h"

namespace {

// With `bytes` set, `refused` is not looked at; without it, `refused` must name the character.
// That is the character left after composing, which may not be in `typed`: a with U+0325 is
// refused as U+1E01.
struct AgreementCase {
    const char* name;
    std::u32string typed;
    std::optional<std::string> bytes;  // what both write, or nothing
    char32_t refused = 0;              // else the character both name
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a failing
// parameter.
void PrintTo(const AgreementCase& c, std::ostream* out) { *out << c.name; }

// The outcome as one comparable value: the bytes, or the refused character.
using Outcome = std::variant<std::string, char32_t>;

Outcome window_outcome(const std::u32string& typed) {
    const auto result = ui::card_text_to_windows1252(text::encode_utf8(typed));
    // get_if gives null when the result holds the refusal instead of the bytes, and the next line
    // then takes that.
    if (const auto* bytes = std::get_if<std::string>(&result)) return *bytes;
    return std::get<text::NoWindows1252Form>(result).character;
}

// The tool's conversion returns nothing on refusal and puts the reasons in a list. The first
// problem about a missing Windows-1252 form supplies the character; problems of other kinds are
// passed over.
Outcome tool_outcome(const std::u32string& typed) {
    std::vector<quizdeck::InputProblem> problems;
    const auto bytes = quizdeck::side_to_windows1252(typed, 1, quizdeck::Side::Question, problems);
    if (bytes) return *bytes;
    for (const auto& problem : problems) {
        if (problem.kind == quizdeck::ProblemKind::NoWindows1252Form) return problem.character;
    }
    // at(0) throws on an empty list, so a refusal that gives no reason also fails the test.
    ADD_FAILURE() << "refused for another reason: kind " << static_cast<int>(problems.at(0).kind);
    return char32_t{0};
}

class BoundaryAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(BoundaryAgreement, WindowAndToolGiveTheSameOutcome) {
    const auto& c = GetParam();
    // Variants are equal only when they hold the same alternative, so bytes never match a refused
    // character. Checking both outcomes against one expected value shows that they agree and that
    // they are right.
    const Outcome expected = c.bytes ? Outcome(*c.bytes) : Outcome(c.refused);
    EXPECT_EQ(window_outcome(c.typed), expected);
    EXPECT_EQ(tool_outcome(c.typed), expected);
}

// Some cases turn on one detail. U+0081 passes because the code page gives byte 81 no sign, while
// U+0080 is refused because byte 80 is the euro sign. In e with two acutes the first composes to
// U+00E9 and the second is left over, so U+0301 is named. With two letters outside the code page,
// the first is named. A literal such as "\x80" "5" is split because a hex escape would take the 5
// as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoundaryAgreement,
    ::testing::Values(
        AgreementCase{"plain_letters", U"Question #1", "Question #1"},
        AgreementCase{"precomposed_letter", U"p\u00E8re", "p\xE8re"},
        AgreementCase{"letter_and_combining_acute", U"cafe\u0301", "caf\xE9"},
        AgreementCase{"c_with_a_cedilla", U"c\u0327a", "\xE7" "a"},
        AgreementCase{"windows1252_signs", U"\u20AC5 \u201Cok\u201D \u2019", "\x80" "5 \x93ok\x94 \x92"},
        AgreementCase{"c1_control_without_a_windows_sign", U"a\u0081b", "a\x81" "b"},
        AgreementCase{"angstrom_sign_is_a_ring", U"\u212B", "\xC5"},
        AgreementCase{"kelvin_sign_is_k", U"5 \u212A", "5 K"},
        AgreementCase{"grave_tone_mark_is_grave", U"a\u0340", "\xE0"},
        AgreementCase{"letter_outside_the_code_page", U"zo\u0142\u0107", std::nullopt, U'\u0142'},
        AgreementCase{"c1_control_that_the_code_page_uses", U"a\u0080", std::nullopt, U'\u0080'},
        AgreementCase{"mark_with_no_composed_form", U"q\u0301", std::nullopt, U'\u0301'},
        AgreementCase{"second_accent_on_a_letter", U"e\u0301\u0301", std::nullopt, U'\u0301'},
        AgreementCase{"composes_to_a_letter_outside", U"a\u0325", std::nullopt, U'\u1E01'},
        AgreementCase{"ohm_sign_is_omega", U"\u2126", std::nullopt, U'\u03A9'},
        AgreementCase{"hangul_jamo_make_a_syllable", U"\u1112\u1161\u11AB", std::nullopt, U'\uD55C'},
        AgreementCase{"excluded_composite_stays_apart", U"\u0915\u093C", std::nullopt, U'\u0915'},
        AgreementCase{"marks_reordered_before_composing", U"o\u0323\u0302", std::nullopt, U'\u1ED9'},
        AgreementCase{"emoji", U"ok \U0001F600", std::nullopt, U'\U0001F600'}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
