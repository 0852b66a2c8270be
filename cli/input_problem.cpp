/*
 * Puts one input problem into a UTF-8 message, chosen by its kind. Each kind reads only some of
 * the problem's fields, so whoever records a problem must fill those its message uses. Sides are
 * held as UTF-32 and are converted and quoted on the way out.
 */
#include "cli/input_problem.h"

#include <cstdio>

#include "cli/utf8.h"
#include "core/card_set_body.h"

namespace quizdeck {
namespace {

std::string code_point(char32_t ch) {
    char text[16];
    // Pads to four hex digits but does not cut longer values: 0x41 gives U+0041, 0x1F600 gives
    // U+1F600. Even eight digits fit the buffer.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

std::string side_name(Side side) { return side == Side::Question ? "question" : "answer"; }

// A side in quotes; a line break in it is shown as \n or \r so the message stays on one line.
std::string quoted(const std::u32string& text) {
    std::string out = "\"";
    for (const char32_t ch : text) {
        if (ch == U'\n') out += "\\n";
        else if (ch == U'\r') out += "\\r";
        else append_utf8(out, ch);
    }
    return out + "\"";
}

// A character as the user would recognise it, visible or not.
std::string shown(char32_t ch) {
    // Controls, the space and DEL would show as nothing, and a combining mark from U+0300 to
    // U+036F would attach itself to the quote before it. These appear as a code point alone, so
    // U+0301 is not drawn.
    const bool visible = ch > 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && !(ch >= 0x300 && ch < 0x370);
    return visible ? "'" + encode_utf8(std::u32string(1, ch)) + "' (" + code_point(ch) + ")" : code_point(ch);
}

}  // namespace

std::string describe(const InputProblem& p) {
    const std::string max_side = std::to_string(core::kMaxSideLength);
    switch (p.kind) {
    case ProblemKind::EmptyInput:
        return "no cards: the input is empty";
    case ProblemKind::InvalidUtf8:
        return "not valid UTF-8 (byte " + std::to_string(p.count) +
               "); leave out --encoding or give --encoding windows-1252";
    case ProblemKind::UnterminatedQuote:
        return "a quoted field is never closed: add the closing \"";
    case ProblemKind::TextAfterClosingQuote:
        return "text after the closing \" of a field: write a \" inside a quoted field as \"\"";
    case ProblemKind::WrongFieldCount:
        // With a count of 3 and a comma this reads "row has 3 fields, a card needs exactly 2
        // (question, answer)".
        return "row has " + std::to_string(p.count) + (p.count == 1 ? " field" : " fields") +
               ", a card needs exactly 2 (question" + (p.separator == '\t' ? " TAB " : ", ") + "answer)";
    case ProblemKind::QuestionWithoutAnswer:
        return "question " + quoted(p.text) + " has no answer: the input ends after it";
    case ProblemKind::SideTooLong:
        return side_name(p.side) + " " + quoted(p.text) + " is " + std::to_string(p.count) +
               " characters long, more than " + max_side;
    case ProblemKind::NoWindows1252Form:
        return side_name(p.side) + " " + quoted(p.text) + " holds " + shown(p.character) +
               ", which has no Windows-1252 form and cannot go on the calculator";
    case ProblemKind::NulCharacter:
        // Names the side without its text: quoted() has escapes for line breaks only, so a NUL
        // would not be visible.
        return side_name(p.side) + " holds a NUL character (U+0000), which would end it early on the calculator";
    case ProblemKind::LineBreakInSide:
        return side_name(p.side) + " " + quoted(p.text) +
               " holds a line break: the calculator shows each side on one line";
    case ProblemKind::TooManyCards:
        return std::to_string(p.count) + " cards, more than the " + std::to_string(core::kMaxCards) +
               " a deck holds";
    }
    // Each kind returns from its own case, so only a value outside the enumeration gets here. A
    // new kind needs a case above.
    return "unknown problem";
}

}  // namespace quizdeck
