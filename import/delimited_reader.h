// Rows of fields, as flash-card apps export them: TSV (Quizlet's export,
// Anki's "Notes in Plain Text") and CSV (RFC 4180), in UTF-8.
//
// A field that starts with a double quote is quoted: it runs to the next
// lone quote and may hold separators, line breaks and doubled quotes ("").
// A quote anywhere else is an ordinary character. Rows end at LF, CR LF or a
// lone CR outside quotes; empty lines are skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "import/card_sink.h"
#include "import/input_problem.h"

namespace quizdeck {

struct DelimitedField {
    std::string text;      // UTF-8
    std::size_t line = 1;  // where the field starts
    bool operator==(const DelimitedField&) const = default;
};

struct DelimitedRow {
    std::size_t line = 1;  // where the row starts
    std::vector<DelimitedField> fields;  // the fields kept (see read_delimited)
    std::size_t field_count = 0;         // every field of the row, kept or not
    bool operator==(const DelimitedRow&) const = default;
};

// What a line starting with # is.
enum class HashLines {
    Text,            // an ordinary row
    LeadingSkipped,  // skipped before the first row (header lines), a row after it
    Comments,        // skipped wherever it stands, as Anki reads its exports
};

struct DelimitedDialect {
    std::string separator = "\t";  // one character, in UTF-8
    HashLines hash_lines = HashLines::Text;
};

inline const DelimitedDialect kTsv{"\t", HashLines::LeadingSkipped};
inline const DelimitedDialect kCsv{",", HashLines::Text};

// Calls `row` for each row that could be read, in order, and gives `sink`
// each quoting fault (the row concerned is left out). `first_line` is the
// line number of the text's first line. With `keep` (columns from 1), a
// row's fields are only those, in that order (an empty one, on the row's
// line, where the row is shorter); the others are counted, never stored, so
// a row of a million empty fields costs nothing. Without it, every field.
void read_delimited(std::string_view text, const DelimitedDialect& dialect, CardSink& sink,
                    const std::function<void(DelimitedRow&&)>& row, std::size_t first_line = 1,
                    const std::vector<std::size_t>& keep = {});

// Which columns of a row are the question and the answer (--fields): each a
// number from 1, counting every column, or the name of a column.
struct FieldChoice {
    std::string question, answer;
    bool operator==(const FieldChoice&) const = default;
};

// The two columns (from 1) a choice names, a name looked up in `labels`
// (exactly, then in any case of ASCII letters); nothing when one names no
// column, told to `sink` as a problem at line 1.
std::optional<std::pair<std::size_t, std::size_t>> field_columns(const FieldChoice& choice,
                                                                 const std::vector<std::string>& labels,
                                                                 CardSink& sink);

// TSV or CSV as cards: each row a question and its answer; a row without
// exactly two fields is a problem. With `fields`, the two columns it names,
// and a row too short for them is a problem.
void read_delimited_cards(std::string_view text, const DelimitedDialect& dialect,
                          const std::optional<FieldChoice>& fields, CardSink& sink, std::size_t first_line = 1);

struct DelimitedText {
    std::vector<DelimitedRow> rows;
    std::vector<InputProblem> problems;
};

// The same, collected.
DelimitedText read_delimited(std::string_view text, const DelimitedDialect& dialect);

// The separator of a CSV file, as Anki's importer chooses it: the first of
// a tab, '|', ';', ':' and ',' that splits the rows consistently (the same
// number of fields in each, at least two), so that Excel's CSV in French or
// German settings, ';' between the columns and decimal commas in them
// ("Pi;3,1416"), is split at the ';'. A comma when none does. Decided on the
// first 50 rows.
std::string csv_separator(std::string_view text);

// The separator Excel's "sep=X" first line names, and the length of that
// line with its line break; nothing when the text does not start so.
struct SeparatorLine {
    std::string separator;
    std::size_t length = 0;
};
std::optional<SeparatorLine> excel_separator_line(std::string_view text);

}  // namespace quizdeck
