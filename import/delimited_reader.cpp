#include "import/delimited_reader.h"

namespace quizdeck {
namespace {

class Parser {
public:
    Parser(std::string_view text, const DelimitedDialect& dialect, CardSink& sink,
           const std::function<void(DelimitedRow&&)>& row, std::size_t first_line)
        : text_(text), dialect_(dialect), sink_(sink), row_(row), line_(first_line) {}

    void run() {
        bool in_header = dialect_.hash_lines == HashLines::LeadingSkipped;
        while (pos_ < text_.size()) {
            if (at_line_break()) {  // an empty line
                take_line_break();
                continue;
            }
            if (text_[pos_] == '#' && (in_header || dialect_.hash_lines == HashLines::Comments)) {
                skip_rest_of_line();
                continue;
            }
            in_header = false;
            read_row();
        }
    }

private:
    bool at_line_break() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }
    bool at_separator() const { return text_.substr(pos_).starts_with(dialect_.separator); }

    void take_line_break() {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }

    void skip_rest_of_line() {
        while (pos_ < text_.size() && !at_line_break()) ++pos_;
        if (pos_ < text_.size()) take_line_break();
    }

    void read_row() {
        DelimitedRow row;
        row.line = line_;
        for (;;) {
            DelimitedField field;
            field.line = line_;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!read_quoted(field)) return;
            } else {
                const std::size_t start = pos_;
                while (pos_ < text_.size() && !at_line_break() && !at_separator()) ++pos_;
                field.text.assign(text_.substr(start, pos_ - start));
            }
            row.fields.push_back(std::move(field));
            if (pos_ < text_.size() && at_separator()) {
                pos_ += dialect_.separator.size();
                continue;
            }
            if (pos_ < text_.size()) take_line_break();
            row_(std::move(row));
            return;
        }
    }

    // False when the field is faulty; the problem is recorded and the rest of
    // the row skipped.
    bool read_quoted(DelimitedField& field) {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) {
                sink_.problem({.kind = ProblemKind::UnterminatedQuote, .line = field.line});
                return false;
            }
            const char ch = text_[pos_];
            if (ch == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field.text.push_back('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;  // the closing quote
                break;
            }
            if (ch == '\r' || ch == '\n') {
                // Kept as it stands; the line count goes on.
                field.text.push_back(ch);
                if (ch == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
                    field.text.push_back('\n');
                    ++pos_;
                }
                ++pos_;
                ++line_;
                continue;
            }
            field.text.push_back(ch);
            ++pos_;
        }
        if (pos_ < text_.size() && !at_separator() && !at_line_break()) {
            sink_.problem({.kind = ProblemKind::TextAfterClosingQuote, .line = line_});
            skip_rest_of_line();
            return false;
        }
        return true;
    }

    std::string_view text_;
    const DelimitedDialect& dialect_;
    CardSink& sink_;
    const std::function<void(DelimitedRow&&)>& row_;
    std::size_t pos_ = 0;
    std::size_t line_;
};

}  // namespace

void read_delimited(std::string_view text, const DelimitedDialect& dialect, CardSink& sink,
                    const std::function<void(DelimitedRow&&)>& row, std::size_t first_line) {
    Parser(text, dialect, sink, row, first_line).run();
}

void read_delimited_cards(std::string_view text, const DelimitedDialect& dialect, CardSink& sink) {
    read_delimited(text, dialect, sink, [&](DelimitedRow&& row) {
        if (row.fields.size() != 2) {
            sink.problem({.kind = ProblemKind::WrongFieldCount,
                          .line = row.line,
                          .count = row.fields.size(),
                          .separator = dialect.separator == "," ? ',' : '\t'});
            return;
        }
        sink.card(row.fields[0].line, row.fields[0].text, row.fields[1].line, row.fields[1].text);
    });
}

namespace {

// Only the problems; the rows are collected beside them.
class ProblemList : public CardSink {
public:
    explicit ProblemList(std::vector<InputProblem>& problems) : problems_(problems) {}
    void card(std::size_t, std::string_view, std::size_t, std::string_view) override {}
    void problem(InputProblem&& p) override { problems_.push_back(std::move(p)); }

private:
    std::vector<InputProblem>& problems_;
};

}  // namespace

DelimitedText read_delimited(std::string_view text, const DelimitedDialect& dialect) {
    DelimitedText out;
    ProblemList problems(out.problems);
    read_delimited(text, dialect, problems, [&](DelimitedRow&& r) { out.rows.push_back(std::move(r)); });
    return out;
}

}  // namespace quizdeck
