/*
 * Turns a problem or note found while importing cards into the sentence the user reads; nothing is
 * printed here, the text goes back to the caller. The two describe functions choose the wording by
 * kind and fill in counts and card text. Card text passes through quoted_text, which cuts it and
 * hands it to terminal_safe, so control characters in a card cannot break the line or steer the
 * terminal. No state is kept between calls.
 */
#include "cli/problem_message.h"

#include <algorithm>
#include <cstdio>

#include "cli/package_input.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "core/card_set_body.h"

namespace quizdeck {
namespace {

std::string side_name(Side side) { return side == Side::Question ? "question" : "answer"; }

// Longest stretch of a side that a message quotes; its length is given anyway.
constexpr std::size_t kMaxQuoted = 100;

}  // namespace

// Line feed and carriage return get their usual escapes, other control characters a hex one:
// U+001B becomes \x1B and U+0085 becomes \x85. Everything else goes out as UTF-8.
std::string terminal_safe(std::u32string_view text) {
    std::string out;
    for (const char32_t ch : text) {
        if (ch == U'\n') {
            out += "\\n";
        } else if (ch == U'\r') {
            out += "\\r";
        } else if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
            // The range tested above ends at 0x9F, so the escape is four characters and its NUL,
            // within the eight bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(ch));
            out += escaped;
        } else {
            text::append_utf8(out, ch);
        }
    }
    return out;
}

// UTF-8 is tried first, so the bytes C3 A9 show as one é; a lone E9 is not valid UTF-8 and shows
// as é by way of Windows-1252.
std::string terminal_safe(std::string_view utf8) {
    if (const auto text = text::decode_utf8(utf8)) return terminal_safe(std::u32string_view(*text));
    // Not UTF-8: each byte as the Windows-1252 character it would be.
    std::u32string text;
    // Where char is signed, the byte E9 is negative; the cast makes it 233 before the lookup.
    for (const char byte : utf8) text.push_back(text::cp1252_to_unicode(static_cast<std::uint8_t>(byte)));
    return terminal_safe(std::u32string_view(text));
}

// The cut comes before the escaping, so it never splits an escape, and the result may be longer
// than kMaxQuoted. A text of 100 characters is quoted whole; one of 101 gives its first 100 and
// "...".
std::string quoted_text(std::u32string_view text) {
    const std::size_t shown_length = std::min(text.size(), kMaxQuoted);
    return "\"" + terminal_safe(text.substr(0, shown_length)) + (shown_length < text.size() ? "..." : "") + "\"";
}

namespace {

// A character as the user would recognise it, visible or not.
std::string shown(char32_t ch) {
    // Space and control characters would show as nothing between the quotes, and a combining mark
    // (U+0300 to U+036F) would attach itself to the opening quote, so these are given by name
    // alone.
    const bool visible = ch > 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && !(ch >= 0x300 && ch < 0x370);
    return visible ? "'" + text::encode_utf8(std::u32string(1, ch)) + "' (" + text::unicode_name(ch) + ")"
                   : text::unicode_name(ch);
}

}  // namespace

// Which fields of `p` matter depends on its kind, and `count` changes meaning with it: a byte
// number, fields in a row, characters in a side or cards in the list.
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
        // A count of 1 gives "row has 1 field", 3 gives "row has 3 fields". Any separator but a
        // tab is worded as a comma.
        return "row has " + std::to_string(p.count) + (p.count == 1 ? " field" : " fields") +
               ", a card needs exactly 2 (question" + (p.separator == '\t' ? " TAB " : ", ") + "answer)";
    case ProblemKind::QuestionWithoutAnswer:
        return "question " + quoted_text(p.text) + " has no answer: the input ends after it";
    case ProblemKind::SideTooLong:
        return side_name(p.side) + " " + quoted_text(p.text) + " is " + std::to_string(p.count) +
               " characters long, more than " + max_side;
    case ProblemKind::NoWindows1252Form:
        return side_name(p.side) + " " + quoted_text(p.text) + " holds " + shown(p.character) +
               ", which has no Windows-1252 form and cannot go on the calculator";
    case ProblemKind::NulCharacter:
        return side_name(p.side) + " holds a NUL character (U+0000), which would end it early on the calculator";
    case ProblemKind::LineBreakInSide:
        return side_name(p.side) + " " + quoted_text(p.text) +
               " holds a line break: the calculator shows each side on one line";
    case ProblemKind::TooManyCards:
        // A limit above one deck's means that --split is already given, so advising it would not
        // help. With a limit of 25000 and 250 cards a deck, the message speaks of 100 decks.
        if (p.limit > static_cast<std::size_t>(core::kMaxCards)) {
            return std::to_string(p.count) + " cards, more than the " + std::to_string(p.limit) +
                   " that --split writes (" + std::to_string(p.limit / core::kMaxCards) +
                   " decks): split the list into several files";
        }
        return std::to_string(p.count) + " cards, more than the " + std::to_string(core::kMaxCards) +
               " a deck holds; give --split to write them as several decks";
    case ProblemKind::NotCardText:
        switch (p.file_kind) {
        case FileKind::Deck:
            return "this is a calculator deck, not card text: see its cards with quizdeck dump";
        case FileKind::Zip:
            // Both wordings lead to the same export; the second also tells the user that this
            // build has no package reader.
            return kReadsAnkiPackages
                       ? "this is a zip archive (an Anki package is one), not card text: in Anki, export the "
                         "deck as Notes in Plain Text and build that file"
                       : "this is a zip archive (an Anki package is one), and this build of quizdeck does not "
                         "read Anki packages: in Anki, export the deck as Notes in Plain Text and build that file";
        case FileKind::Sqlite:
            return "this is an SQLite database (an Anki collection is one), not card text: in Anki, export "
                   "the deck as Notes in Plain Text and build that file";
        case FileKind::Pdf:
            return "this is a PDF document, not card text: copy the cards into a text file and save it as UTF-8";
        case FileKind::Utf16:
            return "this text is UTF-16, which quizdeck does not read: save it as UTF-8 and build it again";
        }
        // Reached by a file kind without a case of its own above.
        return "this is not card text";
    case ProblemKind::TabInLine:
        return side_name(p.side) + " " + quoted_text(p.text) +
               " holds a tab: for one question TAB answer a line, give --format tsv";
    case ProblemKind::NoSeparatorInRow:
        return "row has no separator " + quoted_text(p.text) + " between question and answer";
    }
    // Neither outer switch has a default, so a compiler that warns of unhandled enumerators can
    // point out a new kind; until it has a case, it gets this text.
    return "unknown problem";
}

// The text carries its own "note: " or "warning: " prefix: "note" where the input was merely read
// another way, "warning" where the cards were changed.
std::string describe(const ImportNote& note) {
    const std::string n = std::to_string(note.count);
    switch (note.kind) {
    case NoteKind::ReadAsTsv:
        return "note: every line holds one tab: read as question TAB answer (Quizlet's export); "
               "give --format lines to read it as lines";
    case NoteKind::SidesJoined:
        return "warning: " + n + (note.count == 1 ? " side held" : " sides held") +
               " line breaks or blocks, joined with a space: the calculator shows each side on one line";
    case NoteKind::MediaRemoved:
        return "warning: " + n + (note.count == 1 ? " sound or image" : " sounds and images") +
               " left out: media cannot go on the calculator";
    case NoteKind::SignsReplaced:
        // The signs are spelled as UTF-8 bytes, independent of the source file's encoding. The
        // space after each ends its last hex escape, which would otherwise take in a following hex
        // digit.
        return "warning: " + n + (note.count == 1 ? " typographic sign" : " typographic signs") +
               " (\xE2\x80\x98 \xE2\x80\x99 \xE2\x80\x9C \xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94 \xE2\x80\xA6 or a no-break space)"
               " replaced by plain ones (' \" - ... or a space), which "
               "the calculator shows as typed; give --keep-signs to keep them";
    }
    return "note";
}

}  // namespace quizdeck
