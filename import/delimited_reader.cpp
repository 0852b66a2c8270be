/*
 * Splits delimited text into rows in one forward pass and makes cards of them. Parser keeps the
 * position and line number, hands good rows to a callback and quoting faults to a CardSink, and
 * after a fault goes on with the text that follows. Both forms of read_delimited run it;
 * read_delimited_cards asks it for two columns, and csv_separator tries it on a sample with one
 * candidate separator after another. excel_separator_line does not use it and looks only at the
 * start of the text.
 */
#include "import/delimited_reader.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/text_decoding.h"

namespace quizdeck {
namespace {

// Holds its text as a view and the dialect, sink, callback and column list by reference, so they
// must all outlive run(). Wherever a line break is passed line_ rises too, inside quotes as well,
// so that problems and fields carry the right line.
class Parser {
public:
    Parser(std::string_view text, const DelimitedDialect& dialect, CardSink& sink,
           const std::function<void(DelimitedRow&&)>& row, std::size_t first_line, const std::vector<std::size_t>& keep)
        : text_(text), dialect_(dialect), sink_(sink), row_(row), line_(first_line), keep_(keep) {
        // A plain run ends at a line break or at the separator's first byte; at_separator() then
        // compares the whole separator.
        stops_ = "\r\n";
        if (dialect_.separator.size() >= 1) stops_.push_back(dialect_.separator.front());
    }

    void run() {
        // Only the first row ends the header, so a # line that follows an empty line is still
        // skipped.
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
        // CR LF is one break: the extra step past the CR is taken only when an LF follows, and
        // line_ rises once either way.
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }

    void skip_rest_of_line() {
        while (pos_ < text_.size() && !at_line_break()) ++pos_;
        if (pos_ < text_.size()) take_line_break();
    }

    // Where column `column` (from 1) goes in the row, or nothing when it is not kept.
    DelimitedField* slot(DelimitedRow& row, std::size_t column) {
        // Without a column list the field is appended, and the pointer is good only until the next
        // append, which may move the fields. With a list, null tells the caller to count the field
        // but store no text.
        if (keep_.empty()) return &row.fields.emplace_back();
        DelimitedField* found = nullptr;
        for (std::size_t i = 0; i < keep_.size(); ++i) {
            if (keep_[i] == column) found = &row.fields[i];
        }
        return found;
    }

    void read_row() {
        DelimitedRow row;
        row.line = line_;
        // The slots are made beforehand, so a short row still has a field for each entry of keep_,
        // at the same index.
        if (!keep_.empty()) row.fields.assign(keep_.size(), DelimitedField{{}, line_});
        std::vector<std::size_t> twice;  // a column kept twice (--fields 1,1) is copied at the end
        for (;;) {
            DelimitedField* field = slot(row, ++row.field_count);
            if (field) field->line = line_;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                // read_quoted has already recorded the problem and moved past the faulty part;
                // returning here drops the whole row, with the fields read before it.
                if (!read_quoted(field)) return;
            } else {
                const std::size_t start = pos_;
                for (;;) {
                    const std::size_t stop = text_.find_first_of(stops_, pos_);
                    pos_ = stop == std::string_view::npos ? text_.size() : stop;
                    // With the separator § (C2 A7), the search also stops at ° (C2 B0). Neither
                    // test holds there, so one byte is stepped over and the same field goes on.
                    if (pos_ >= text_.size() || at_line_break() || at_separator()) break;
                    ++pos_;  // the first byte of a longer separator, but not the separator
                }
                if (field) field->text.assign(text_.substr(start, pos_ - start));
            }
            // A separator opens another field even at the end of a line or of the text, so "a" and
            // a tab make two fields, the second one empty.
            if (pos_ < text_.size() && at_separator()) {
                pos_ += dialect_.separator.size();
                continue;
            }
            if (pos_ < text_.size()) take_line_break();
            copy_repeated_columns(row);
            row_(std::move(row));
            return;
        }
    }

    void copy_repeated_columns(DelimitedRow& row) const {
        for (std::size_t i = 0; i < keep_.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (keep_[j] == keep_[i]) row.fields[i] = row.fields[j];
            }
        }
    }

    // False when the field is faulty; the problem is recorded and the rest of
    // the row skipped. The text goes to `field` when it is kept.
    bool read_quoted(DelimitedField* field) {
        // Kept for an unterminated quote: by the time it is noticed line_ has moved to the end of
        // the text, while the problem belongs to the line of the opening quote.
        const std::size_t first_line = line_;
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) {
                sink_.problem({.kind = ProblemKind::UnterminatedQuote, .line = first_line});
                return false;
            }
            // Up to the next quote or line break in one step.
            const std::size_t stop = std::min(text_.find_first_of("\"\r\n", pos_), text_.size());
            if (field) field->text.append(text_.substr(pos_, stop - pos_));
            pos_ = stop;
            // The top of the loop reports the end of the text as an unterminated quote.
            if (pos_ >= text_.size()) continue;
            const char ch = text_[pos_];
            if (ch == '"') {
                // A doubled quote stands for one and the field goes on: "a""b" is read as a"b.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    if (field) field->text.push_back('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;  // the closing quote
                break;
            }
            // A line break, kept as it stands; the line count goes on.
            const bool crlf = ch == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
            if (field) field->text.append(crlf ? "\r\n" : std::string(1, ch));
            pos_ += crlf ? 2 : 1;
            ++line_;
        }
        // After the closing quote only a separator, a line break or the end of the text may
        // follow, so "a"b loses its row. The skip pays no heed to quotes and stops after the next
        // line break.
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
    const std::vector<std::size_t>& keep_;
    std::string stops_;  // what ends an unquoted field's plain run
};

// Only the problems: the rows are taken elsewhere.
class ProblemList : public CardSink {
public:
    explicit ProblemList(std::vector<InputProblem>& problems) : problems_(problems) {}
    void card(std::size_t, std::string_view, std::size_t, std::string_view) override {}
    void problem(InputProblem&& p) override { problems_.push_back(std::move(p)); }

private:
    std::vector<InputProblem>& problems_;
};

// The column an entry of --fields names (from 1), or nothing (the problem is told).
std::optional<std::size_t> column_of(const std::string& entry, const std::vector<std::string>& labels,
                                     CardSink& sink) {
    // An entry made of digits is taken as a number even if a label reads the same, except zero,
    // which goes on to the labels. The empty test is needed because all_of holds for an empty
    // entry.
    if (!entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t n = 0;
        // Capping after each digit keeps a long run of digits from overflowing.
        for (const char c : entry) n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(c - '0'), 1u << 20);
        if (n > 0) return n;
    }
    // The exact pass covers every label before case is ignored: with labels "Front" and "front",
    // the entry "front" gives 2, not 1.
    for (const bool any_case : {false, true}) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] == entry || (any_case && text::ascii_lower(labels[i]) == text::ascii_lower(entry))) return i + 1;
        }
    }
    std::string names;
    for (const auto& label : labels) names += (names.empty() ? "" : ", ") + label;
    sink.problem({.kind = ProblemKind::UnknownColumn, .line = 1, .text = text::decode_text(entry).text, .columns = names});
    return std::nullopt;
}

}  // namespace

void read_delimited(std::string_view text, const DelimitedDialect& dialect, CardSink& sink,
                    const std::function<void(DelimitedRow&&)>& row, std::size_t first_line,
                    const std::vector<std::size_t>& keep) {
    // The parser finishes within this statement, so its references to the default `keep` and to a
    // callback converted for this call stay good.
    Parser(text, dialect, sink, row, first_line, keep).run();
}

DelimitedText read_delimited(std::string_view text, const DelimitedDialect& dialect) {
    DelimitedText out;
    ProblemList problems(out.problems);
    read_delimited(text, dialect, problems, [&](DelimitedRow&& r) { out.rows.push_back(std::move(r)); });
    return out;
}

std::optional<std::pair<std::size_t, std::size_t>> field_columns(const FieldChoice& choice,
                                                                 const std::vector<std::string>& labels,
                                                                 CardSink& sink) {
    // Both columns are looked up before either result is tested, so two unknown names give two
    // problems.
    const auto question = column_of(choice.question, labels, sink);
    const auto answer = column_of(choice.answer, labels, sink);
    if (!question || !answer) return std::nullopt;
    return std::pair{*question, *answer};
}

void read_delimited_cards(std::string_view text, const DelimitedDialect& dialect,
                          const std::optional<FieldChoice>& fields, CardSink& sink, std::size_t first_line) {
    std::pair<std::size_t, std::size_t> columns{1, 2};
    if (fields) {
        // No labels are passed, so only a number can be chosen here; a name is told as a problem
        // and no row is read.
        const auto chosen = field_columns(*fields, {}, sink);
        if (!chosen) return;
        columns = *chosen;
    }
    const std::size_t needed = std::max(columns.first, columns.second);
    read_delimited(
        text, dialect, sink,
        [&](DelimitedRow&& row) {
            // Without a choice a row needs exactly two fields. With columns 3 and 1 `needed` is 3:
            // a row of two fields is refused, a row of five is taken.
            if (fields ? row.field_count < needed : row.field_count != 2) {
                sink.problem({.kind = ProblemKind::WrongFieldCount,
                              .line = row.line,
                              .count = row.field_count,
                              .separator = dialect.separator.front(),
                              .limit = fields ? needed : 0});
                return;
            }
            // The fields stand in the order of the column list, so fields[0] is the question even
            // when its column comes after the answer's.
            sink.card(row.fields[0].line, row.fields[0].text, row.fields[1].line, row.fields[1].text);
        },
        first_line, {columns.first, columns.second});
}

std::string csv_separator(std::string_view text) {
    // The first rows: up to 50 lines or 64 KiB, cut at a line break.
    constexpr std::size_t kSampleLines = 50, kSampleBytes = 1 << 16;
    std::size_t end = 0;
    // The limits are tested before a line is added, so a line that crosses the byte limit is still
    // taken whole.
    for (std::size_t lines = 0; lines < kSampleLines && end < text.size() && end < kSampleBytes; ++lines) {
        const std::size_t lf = text.find('\n', end);
        end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    const std::string_view sample = text.substr(0, end);
    const auto consistent = [&](const std::string& separator) {
        std::size_t fields = 0;
        bool same = true, any = false;
        // Columns count from 1, so 0 matches none of them; an empty list would store every field
        // instead.
        const std::vector<std::size_t> none{0};  // count, keep nothing
        std::vector<InputProblem> problems;
        ProblemList faults(problems);
        read_delimited(
            sample, {separator, HashLines::Text}, faults,
            [&](DelimitedRow&& row) {
                if (!any) fields = row.field_count;
                any = true;
                same = same && row.field_count == fields;
            },
            1, none);
        // A faulty row does not reach the callback, so the problems have to be looked at
        // separately.
        same = same && problems.empty();
        return any && same && fields >= 2;
    };
    // The order decides when several separators fit: "Pi;3,1416" has two fields with ';' and with
    // ',', and ';' is tried first.
    for (const char* separator : {"\t", "|", ";", ":", ","}) {
        if (consistent(separator)) return separator;
    }
    return ",";
}

std::optional<SeparatorLine> excel_separator_line(std::string_view text) {
    if (!text.starts_with("sep=") || text.size() < 5) return std::nullopt;
    const char separator = text[4];
    // The separator is a single byte here, so a byte that belongs to a longer UTF-8 character is
    // refused.
    if (separator == '\r' || separator == '\n' || (static_cast<unsigned char>(separator) & 0x80)) return std::nullopt;
    std::size_t end = 5;
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    // `end` is still 5 when no line break follows: "sep=;" alone is accepted with length 5,
    // "sep=;" and CR LF give 7, and "sep=;a" is refused.
    if (end == 5 && end < text.size()) return std::nullopt;  // more on the line: a row, not the separator's line
    return SeparatorLine{std::string(1, separator), end};
}

}  // namespace quizdeck
