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
#include <string_view>
#include <vector>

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

// Calls `row` for each row that could be read, in order, and `problem` for
// each quoting fault (the row concerned is left out). `first_line` is the
// line number of the text's first line. With `keep` (columns from 1), a
// row's fields are only those, in that order (an empty one, on the row's
// line, where the row is shorter); the others are counted, never stored, so
// a row of a million empty fields costs nothing. Without it, every field.
void read_delimited(std::string_view text, const DelimitedDialect& dialect,
                    const std::function<void(DelimitedRow&&)>& row,
                    const std::function<void(InputProblem&&)>& problem, std::size_t first_line = 1,
                    const std::vector<std::size_t>& keep = {});

struct DelimitedText {
    std::vector<DelimitedRow> rows;
    std::vector<InputProblem> problems;
};

// The same, collected.
DelimitedText read_delimited(std::string_view text, const DelimitedDialect& dialect);

// The separator of a CSV file: a comma, unless the rows do not split
// consistently on commas (the same number of fields in each, at least two)
// but do on ';', a tab or '|', as Excel writes CSV in French or German
// settings. Decided on the first rows.
std::string csv_separator(std::string_view text);

}  // namespace quizdeck
