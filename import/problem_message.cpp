/*
 * Puts into words the problems, notes and deck faults that come back from opening an input, as one
 * line of UTF-8 each. The describe overloads pick a sentence by kind and read just the fields that
 * kind uses, so one field can mean different things under different kinds. Text of the input that
 * a message quotes goes through quoted_text, which cuts it and hands it to terminal_safe, where
 * control characters become visible escapes. The small helpers give names, plurals and lists that
 * fit into the middle of a sentence. Nothing is kept between calls.
 */
#include "import/problem_message.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "import/input_file.h"
#include "text/typographic_signs.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "core/card_set_body.h"

namespace quizdeck {
namespace {

// Lower case, as the word also stands inside messages; those that start with it follow a prefix or
// a place.
std::string side_name(Side side) { return side == Side::Question ? "question" : "answer"; }

// Longest stretch of a side that a message quotes; its length is given anyway.
constexpr std::size_t kMaxQuoted = 100;

}  // namespace

// Copies the text as UTF-8 with its control characters spelled out, so that a quoted side can
// neither break the message's line nor send the terminal an escape sequence. A tab comes out as
// \x09 and ESC as \x1B. A backslash is copied as it is, so the result is for reading, not for
// turning back into the text.
std::string terminal_safe(std::u32string_view text) {
    std::string out;
    for (const char32_t ch : text) {
        if (ch == U'\n') {
            out += "\\n";
        } else if (ch == U'\r') {
            out += "\\r";
        } else if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
            // The branch takes no character above 0x9F, so two hex digits are enough: backslash,
            // x, two digits and the closing NUL fill 5 of the 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(ch));
            out += escaped;
        } else {
            text::append_utf8(out, ch);
        }
    }
    return out;
}

// Valid UTF-8 is decoded and escaped by the overload above. One bad byte makes the whole text be
// read as Windows-1252, its valid sequences too: a two-byte é then shows as two characters. A
// message can thus quote input in any encoding.
std::string terminal_safe(std::string_view utf8) {
    if (const auto text = text::decode_utf8(utf8)) return terminal_safe(std::u32string_view(*text));
    // Not UTF-8: each byte as the Windows-1252 character it would be.
    std::u32string text;
    // The cast comes first because char may be signed: byte 0xE9 would otherwise be a negative
    // number and not the code 233.
    for (const char byte : utf8) text.push_back(text::cp1252_to_unicode(static_cast<std::uint8_t>(byte)));
    return terminal_safe(std::u32string_view(text));
}

std::string quoted_text(std::u32string_view text) {
    // The cut counts characters before they are escaped, so it never splits an escape or a UTF-8
    // sequence, and the quoted part may print longer than kMaxQuoted. A text of 100 characters is
    // shown whole; one of 101 shows 100 and "...".
    const std::size_t shown_length = std::min(text.size(), kMaxQuoted);
    return "\"" + terminal_safe(text.substr(0, shown_length)) + (shown_length < text.size() ? "..." : "") + "\"";
}

namespace {

// A character as the user would recognise it, visible or not.
std::string shown(char32_t ch) {
    // Space, control characters and the combining marks U+0300 to U+036F give their name alone:
    // the first would show nothing between the quotes, and a combining mark would attach itself to
    // the opening quote. As controls are ruled out here, the character can be printed without
    // terminal_safe.
    const bool visible = ch > 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && !(ch >= 0x300 && ch < 0x370);
    return visible ? "'" + text::encode_utf8(std::u32string(1, ch)) + "' (" + text::unicode_name(ch) + ")"
                   : text::unicode_name(ch);
}

}  // namespace

// Words one problem, without its place in the input. What count, limit, text and cell hold depends
// on the kind, so a new kind needs its own case and must fill the fields that case reads.
std::string describe(const InputProblem& p) {
    const std::string max_side = std::to_string(core::kMaxSideLength);
    switch (p.kind) {
    case ProblemKind::EmptyInput:
        // A count above zero means that there were notes but none gave a card, which is worded
        // apart from an input with nothing in it.
        if (p.count > 0) {
            return "no cards: " +
                   (p.count == 1 ? std::string("its only note gives none")
                                 : "none of its " + std::to_string(p.count) + " notes gives one") +
                   " (the warnings say why)";
        }
        return "no cards: the input is empty";
    case ProblemKind::InvalidUtf8:
        return "not valid UTF-8 (byte " + std::to_string(p.count) +
               "); leave out --encoding or give --encoding windows-1252";
    case ProblemKind::InvalidUtf16:
        return "not valid UTF-16 (byte " + std::to_string(p.count) +
               "): the text is cut short or damaged; save it again, as UTF-8";
    case ProblemKind::UnterminatedQuote:
        return "a quoted field is never closed: add the closing \"";
    case ProblemKind::TextAfterClosingQuote:
        return "text after the closing \" of a field: write a \" inside a quoted field as \"\"";
    case ProblemKind::WrongFieldCount: {
        const std::string fields = std::to_string(p.count) + (p.count == 1 ? " field" : " fields");
        // The order of the tests matters: a limit means that --fields asked for a column the row
        // lacks, whatever the input is, and only then does a cell tell a sheet's row from a row of
        // text.
        if (p.limit > 0) {
            return "row has " + fields + ", and --fields takes column " + std::to_string(p.limit);
        }
        if (!p.cell.empty()) {  // a sheet's row, its cell the first past column B
            return "row fills more columns than two, and a card takes two (A the question, B the answer): give "
                   "--fields A,B (or the columns that hold them) to take two";
        }
        // The separator is shown as it would be typed: a tab as " TAB ", a comma with a space
        // after it, others bare, as in "question;answer". The hint to give --fields 1,2 needs more
        // than two fields; a row of one field has no second column to take.
        return "row has " + fields + ", a card needs exactly 2 (question" + (p.separator == '\t' ? std::string(" TAB ") : p.separator == ',' ? std::string(", ") : std::string(1, p.separator)) +
               "answer)" + (p.count > 2 ? "; give --fields 1,2 (or the columns that hold them) to take two" : "");
    }
    case ProblemKind::QuestionWithoutAnswer:
        return "question " + quoted_text(p.text) + " has no answer: the input ends after it";
    case ProblemKind::SideTooLong:
        return side_name(p.side) + " " + quoted_text(p.text) + " is " + std::to_string(p.count) +
               " characters long, more than " + max_side;
    // The character is named apart from the quoted side, since in a side longer than kMaxQuoted it
    // may lie in the part that was cut off.
    case ProblemKind::NoWindows1252Form:
        return side_name(p.side) + " " + quoted_text(p.text) + " holds " + shown(p.character) +
               ", which has no Windows-1252 form and cannot go on the calculator";
    // The side is named but not quoted here.
    case ProblemKind::NulCharacter:
        return side_name(p.side) + " holds a NUL character (U+0000), which would end it early on the calculator";
    case ProblemKind::LineBreakInSide:
        return side_name(p.side) + " " + quoted_text(p.text) +
               " holds a line break: the calculator shows each side on one line";
    case ProblemKind::TooManyCards:
        // A limit above one deck's worth means that the cards were to be split, so --split is no
        // longer offered as the way out. The number of decks is the limit divided by kMaxCards: a
        // limit of three times kMaxCards gives 3. Otherwise the limit of a single deck is named.
        if (p.limit > static_cast<std::size_t>(core::kMaxCards)) {
            return std::to_string(p.count) + " cards, more than the " + std::to_string(p.limit) +
                   " that --split writes (" + std::to_string(p.limit / core::kMaxCards) +
                   " decks): split the list into several files";
        }
        return std::to_string(p.count) + " cards, more than the " + std::to_string(core::kMaxCards) +
               " a deck holds; give --split to write them as several decks";
    case ProblemKind::NotCardText:
        // Each kind of file gets its own way out. The inner switch has no default, so a kind
        // without a case leaves it and gets the general sentence after it rather than running on
        // into TabInLine.
        switch (p.file_kind) {
        case FileKind::Deck:
            return "this is a calculator deck, not card text: see its cards with quizdeck dump";
        case FileKind::Zip:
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
            return "this text is UTF-16 without a byte order mark, which quizdeck cannot tell apart: save it as "
                   "UTF-8 and build it again";
        case FileKind::OldOffice:
            return "this is an old binary Office file (Excel's .xls is one), which quizdeck does not read: in Excel "
                   "or LibreOffice, save it as .xlsx, .ods or .csv and build that file";
        }
        return "this is not card text";
    // The tab in the quoted side shows as \x09, which lets the user see where it stands.
    case ProblemKind::TabInLine:
        return side_name(p.side) + " " + quoted_text(p.text) +
               " holds a tab: for one question TAB answer a line, give --format tsv (for more columns, such as an "
               "old Anki export's, --fields 1,2)";
    case ProblemKind::NoSeparatorInRow:
        return "row has no separator " + quoted_text(p.text) + " between question and answer";
    case ProblemKind::UnknownColumn:
        // Two questions choose among four sentences: whether the input is a sheet, told by its
        // cell, and whether it names any columns. A sheet's columns can be given as letters or
        // numbers, those of a text by number alone, so the advice differs as well.
        if (!p.cell.empty()) {  // a sheet: its first row's headings
            if (p.columns.empty()) {
                return "--fields names the column " + quoted_text(p.text) +
                       ", but the sheet's first row names no columns: give letters or numbers, such as --fields A,B";
            }
            return "--fields names the column " + quoted_text(p.text) +
                   ", which the sheet's first row does not name; its headings are " + p.columns +
                   " (or give letters or numbers, such as --fields A,B)";
        }
        if (p.columns.empty()) {
            return "--fields names the column " + quoted_text(p.text) +
                   ", but the input does not name its columns (Anki's text export holds no field names): give "
                   "column numbers, counting every column, such as --fields 2,3";
        }
        return "--fields names the column " + quoted_text(p.text) + ", which the input does not have; its columns are " +
               p.columns + " (or give numbers, such as --fields 1,2)";
    // The text of an error or a date is what the cell holds, not a side of a card, so it is
    // escaped but neither quoted nor cut.
    case ProblemKind::ErrorCell:
        return "the cell shows the error " + terminal_safe(p.text) +
               ", not a side: fix its formula, or type the text the card should show";
    case ProblemKind::DateCell:
        return "the cell holds a date or a time (" + terminal_safe(p.text) +
               "), which the sheet shows in a format of its own: type it as text (start it with ') or format the "
               "column as Text";
    case ProblemKind::FormulaWithoutValue:
        return "the cell's formula " + quoted_text(p.text) +
               " was saved without its value (the program that wrote the workbook computes none): open the "
               "workbook in a spreadsheet program and save it again";
    case ProblemKind::BreaksCardLines:
        // The patterns "|" and "Q:" stand for whole layouts, a table and pairs of lines, and have
        // sentences of their own. Any other pattern is the separator itself with its spaces, set
        // between the two words: " = " gives "question = answer".
        if (p.pattern == "|") {
            return "line is not a row of two cells, unlike the table's others (| question | answer |): one card a row";
        }
        if (p.pattern == "Q:") {
            return "line is not a \"Q:\" line followed by its \"A:\" line, as the others are";
        }
        return "line holds no \"" + p.pattern + "\", unlike the others (question" + p.pattern +
               "answer, one card a line): add it, or give --format lines to read the file as lines";
    case ProblemKind::BreaksTabPattern:
        // No tab suggests a definition that ran on from the line before; several suggest extra
        // columns. The plural is fixed because a line with exactly one tab fits the pattern.
        return std::string("line holds ") + (p.count == 0 ? "no tab" : std::to_string(p.count) + " tabs") +
               ", unlike the others (question TAB answer): " +
               (p.count == 0 ? "a definition over two lines? join it to the line before" : "keep one tab a line");
    }
    // Reached only by a kind without a case. As the switch has no default, a compiler can warn
    // when a new kind is not handled.
    return "unknown problem";
}

namespace {

std::string encoding_name(text::Encoding encoding) {
    switch (encoding) {
    case text::Encoding::Utf8: return "UTF-8";
    case text::Encoding::Windows1252: return "Windows-1252";
    case text::Encoding::Utf16Le: return "UTF-16 LE";
    case text::Encoding::Utf16Be: return "UTF-16 BE";
    }
    return "text";
}

// Each name is a noun phrase that can follow "as", for the UTF-16 note: "read as UTF-16 LE text
// (its byte order mark says so), as CSV".
std::string format_name(ReadAs read_as) {
    switch (read_as) {
    case ReadAs::Lines: return "lines (a question line, then its answer line)";
    case ReadAs::Tsv: return "tab-separated rows";
    case ReadAs::Csv: return "CSV";
    case ReadAs::AnkiText: return "an Anki text export";
    case ReadAs::Separated: return "a list with its own separators";
    case ReadAs::Sheet: return "a spreadsheet's sheet";
    case ReadAs::CardLines: return "one card a line";
    }
    return "text";
}

// " (UTF-16 LE text)" for a note about an input that was UTF-16.
std::string utf16_mention(const ImportNote& note) {
    // Empty for other encodings, and with its own leading space otherwise, so callers can append
    // the result without a test.
    if (note.encoding != text::Encoding::Utf16Le && note.encoding != text::Encoding::Utf16Be) return "";
    return " (" + encoding_name(note.encoding) + " text, as Excel's Unicode Text and Notepad's Unicode are)";
}

std::string separator_name(char separator) {
    switch (separator) {
    case '\t': return "tabs";
    case ';': return "semicolons";
    case '|': return "'|'";
    default: return std::string("'") + separator + "'";
    }
}

// "’ by ', “ ” by \"" for the kinds of sign that were replaced.
std::string signs_replaced(unsigned kinds) {
    // Each row pairs one bit of the mask with its words, and the order of the rows is the order in
    // the message. The signs are written as escaped UTF-8 bytes, so they do not depend on the
    // encoding the source is read in.
    static const std::pair<unsigned, const char*> kShown[] = {
        {text::kCurlyApostrophes, "curly apostrophes (\xE2\x80\x98 \xE2\x80\x99) by '"},
        {text::kCurlyQuotes, "curly quotes (\xE2\x80\x9C \xE2\x80\x9D) by \""},
        {text::kDashes, "long dashes (\xE2\x80\x93 \xE2\x80\x94) by -"},
        {text::kEllipses, "the ellipsis sign (\xE2\x80\xA6) by ..."},
        {text::kNoBreakSpaces, "no-break spaces by plain spaces"},
    };
    std::vector<std::string> parts;
    for (const auto& [kind, words] : kShown) {
        // The kinds are bits of one mask, so several rows can match; a mask with none of them
        // gives an empty string.
        if (kinds & kind) parts.emplace_back(words);
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // One part stands alone, two are joined by " and ", and three become "a, b and c".
        out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return out;
}

std::string plural_others(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " other" : " others");
}

std::string line_list(const std::vector<std::size_t>& lines, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The last number takes " and " only when the list is complete; otherwise that word is
        // kept for the "others" that follow.
        out += (i == 0 ? "" : i + 1 == lines.size() && count == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    }
    if (count > lines.size()) out += " and " + std::to_string(count - lines.size()) + " others";
    return out;
}

}  // namespace

// Words one note about how the input was read. Each text brings its own "note:" or "warning:",
// except Windows1252Lines, which starts with neither. The pattern is a separator or layout for
// ReadAsCardLines but the name of a note type for NumberQuestions.
std::string describe(const ImportNote& note) {
    const std::string n = std::to_string(note.count);
    switch (note.kind) {
    case NoteKind::ReadAsTsv:
        return "note: every line holds one tab: read as question TAB answer (Quizlet's export)" + utf16_mention(note) +
               "; give --format lines to read it as lines";
    case NoteKind::SeparatorFound:
        // Only the semicolon gets the hint about Excel's settings. The UTF-16 mention is
        // independent of it, so both can follow.
        return "note: the rows are split by " + separator_name(note.separator) +
               ", not by commas: read with those between the fields" +
               (note.separator == ';' ? " (Excel's CSV in French or German settings)" : "") +
               utf16_mention(note);
    case NoteKind::ReadAsCardLines:
        // The same two layout patterns as in BreaksCardLines are told apart before the pattern is
        // shown as a separator.
        if (note.pattern == "|") {
            return "note: read as one card a line, from a Markdown table (its heading and rule skipped); give "
                   "--format lines to read it as lines";
        }
        if (note.pattern == "Q:") {
            return "note: read as one card a \"Q:\" line and its \"A:\" line; give --format lines to read it as lines";
        }
        return "note: read as one card a line, split at \"" + note.pattern +
               "\"; give --format lines to read it as lines";
    case NoteKind::FormatsTried:
        return "note: read as lines (a question line, then its answer line): no other format fits most lines "
               "(question TAB answer; one card a line split at \" - \", \"::\", \" = \" or \": \"; a Markdown table; "
               "\"Q:\" and \"A:\" lines)";
    case NoteKind::ReadAsUtf16:
        return "note: read as " + encoding_name(note.encoding) + " text (its byte order mark says so), as " +
               format_name(note.read_as);
    case NoteKind::Windows1252Lines:
        if (note.count == 1) return "read as Windows-1252: this line is not UTF-8, the rest of the file is; check its accents";
        return "read as Windows-1252, as were lines " + line_list(note.lines, note.count) +
               ": these lines are not UTF-8, the rest of the file is; check their accents";
    case NoteKind::OneFieldSkipped:
        return "warning: " + n + (note.count == 1 ? " note has" : " notes have") +
               " a single field and no answer: left out, a card needs a question and an answer";
    case NoteKind::EmptySkipped:
        return "warning: " + n + (note.count == 1 ? " note is" : " notes are") + " empty: left out";
    case NoteKind::MediaOnlySkipped:
        return "warning: " + n + (note.count == 1 ? " note has a side" : " notes have a side") +
               " that held only a sound or an image: left out, media cannot go on the calculator";
    case NoteKind::HiddenRowsRead:
        return "warning: " + n + (note.count == 1 ? " hidden row" : " hidden rows") +
               " of the sheet read as the others: delete the rows that are not cards";
    case NoteKind::MathJaxAsTyped:
        // The note being pointed at is one of those counted, so a count of 3 reads "this note and
        // 2 others hold". The count must be at least 1, as it is unsigned and 1 is taken from it.
        return std::string("warning: ") +
               (note.count == 1 ? "this note holds" : "this note and " + plural_others(note.count - 1) + " hold") +
               " MathJax (\\(...\\) or \\[...\\]), shown as typed: the calculator draws no formulas";
    case NoteKind::ImageOcclusionSkipped:
        // The singular and plural forms carry the whole clause, since the pronoun and the verb
        // after the colon change with the count too.
        return "warning: " + n + (note.count == 1 ? " Image Occlusion note left out: it asks" : " Image Occlusion notes left out: they ask") +
               " about parts of a picture, which the calculator cannot show";
    case NoteKind::NoDeletionSkipped:
        return "warning: " + n + (note.count == 1 ? " note of a cloze note type holds" : " notes of a cloze note type hold") +
               " no cloze deletion ({{c1::...}}): left out, a cloze card asks a deletion";
    case NoteKind::NumberQuestions: {
        std::string fields;
        // The columns are joined by commas without spaces, the form --fields takes: 2 and 3 give
        // "2,3", ready to be copied into the command.
        for (const std::size_t c : note.columns) fields += (fields.empty() ? "" : ",") + std::to_string(c);
        return "warning: the first field of every note" + (note.pattern.empty() ? "" : " (note type \"" + note.pattern + "\")") +
               " is a number, asked as the question; Anki's text export holds no card templates to say what its cards "
               "ask: if they ask other fields, give them, such as --fields " + fields;
    }
    case NoteKind::SidesJoined:
        return "warning: " + n + (note.count == 1 ? " side held" : " sides held") +
               " line breaks or blocks, joined with a space: the calculator shows each side on one line";
    case NoteKind::MediaRemoved:
        return "warning: " + n + (note.count == 1 ? " sound or image" : " sounds and images") +
               " left out: media cannot go on the calculator";
    // The kinds say which signs were replaced, and the count is of single signs over all the
    // kinds: two kinds with a count of 5 name both and end in "(5 signs)".
    case NoteKind::SignsReplaced:
        // The calculator shows other signs at the codes of these, so plain ones are the default.
        return "warning: replaced " + signs_replaced(note.sign_kinds) + " (" + n +
               (note.count == 1 ? " sign" : " signs") +
               "), as the calculator would show other signs in their place; give --keep-signs to keep them as typed";
    }
    return "note";
}

// The offset comes first, then the field and what is wrong with it, which must read on from the
// field's name as one sentence.
std::string describe(const DeckFault& fault) {
    return "byte " + std::to_string(fault.offset) + ": " + fault.field + " " + fault.description;
}

}  // namespace quizdeck
