/*
 * Walks the decoded text once with one cursor, turning it into rows of fields plus a list of
 * quoting faults. The run loop passes over empty lines and leading hash lines and hands everything
 * else to read_row, which turns to read_quoted for a field that opens with a quote. They all share
 * the cursor and the line counter, so whatever consumes a line break must also count it. A faulty
 * row is dropped whole.
 */
#include "cli/delimited_reader.h"

namespace quizdeck {
namespace {

class Parser {
public:
    Parser(std::u32string_view text, DelimitedDialect dialect) : text_(text), dialect_(dialect) {}

    DelimitedText run() {
        DelimitedText out;
        bool in_header = dialect_.skip_leading_hash_lines;
        while (pos_ < text_.size()) {
            if (at_line_break()) {  // an empty line
                take_line_break();
                continue;
            }
            if (in_header && text_[pos_] == U'#') {
                skip_rest_of_line();
                continue;
            }
            // Cleared by the first row, even a faulty one, so a later line starting with # is read
            // as a row. Empty lines do not clear it.
            in_header = false;
            read_row(out);
        }
        return out;
    }

private:
    // Reads at the cursor without a bounds check: callers test pos_ against the size first.
    bool at_line_break() const { return text_[pos_] == U'\n' || text_[pos_] == U'\r'; }

    void take_line_break() {
        if (text_[pos_] == U'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == U'\n') ++pos_;
        ++pos_;
        ++line_;
    }

    void skip_rest_of_line() {
        while (pos_ < text_.size() && !at_line_break()) ++pos_;
        if (pos_ < text_.size()) take_line_break();
    }

    void read_row(DelimitedText& out) {
        DelimitedRow row;
        row.line = line_;
        for (;;) {
            DelimitedField field;
            field.line = line_;
            if (pos_ < text_.size() && text_[pos_] == U'"') {
                // The row, with the fields read so far, is abandoned here; read_quoted has already
                // moved the cursor past the faulty line or to the end.
                if (!read_quoted(field, out)) return;
            } else {
                while (pos_ < text_.size() && text_[pos_] != dialect_.separator && !at_line_break()) {
                    field.text.push_back(text_[pos_++]);
                }
            }
            row.fields.push_back(std::move(field));
            if (pos_ < text_.size() && text_[pos_] == dialect_.separator) {
                // A separator promises one more field, even right before a line break or the end:
                // "a," gives "a" and an empty field.
                ++pos_;
                continue;
            }
            if (pos_ < text_.size()) take_line_break();
            out.rows.push_back(std::move(row));
            return;
        }
    }

    // False when the field is faulty; the problem is recorded and the rest of
    // the row skipped.
    bool read_quoted(DelimitedField& field, DelimitedText& out) {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) {
                out.problems.push_back({.kind = ProblemKind::UnterminatedQuote, .line = field.line});
                return false;
            }
            const char32_t ch = text_[pos_];
            if (ch == U'"') {
                // Doubled quotes are tested before a closing one, so "a""b" in the input yields
                // a"b.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == U'"') {
                    field.text.push_back(U'"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;  // the closing quote
                break;
            }
            if (ch == U'\r' || ch == U'\n') {
                // Kept as it stands; the line count goes on.
                field.text.push_back(ch);
                // CR LF goes into the field as two characters but counts as one line.
                if (ch == U'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == U'\n') {
                    field.text.push_back(U'\n');
                    ++pos_;
                }
                ++pos_;
                ++line_;
                continue;
            }
            field.text.push_back(ch);
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] != dialect_.separator && !at_line_break()) {
            // Reports the line of the closing quote, which lies below field.line when the field
            // spans lines.
            out.problems.push_back({.kind = ProblemKind::TextAfterClosingQuote, .line = line_});
            skip_rest_of_line();
            return false;
        }
        return true;
    }

    std::u32string_view text_;
    DelimitedDialect dialect_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

DelimitedText read_delimited(std::u32string_view text, DelimitedDialect dialect) {
    return Parser(text, dialect).run();
}

}  // namespace quizdeck
