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
    std::vector<DelimitedField> fields;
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
// line number of the text's first line.
void read_delimited(std::string_view text, const DelimitedDialect& dialect, CardSink& sink,
                    const std::function<void(DelimitedRow&&)>& row, std::size_t first_line = 1);

// TSV or CSV as cards: each row a question and its answer; a row without
// exactly two fields is a problem.
void read_delimited_cards(std::string_view text, const DelimitedDialect& dialect, CardSink& sink);

struct DelimitedText {
    std::vector<DelimitedRow> rows;
    std::vector<InputProblem> problems;
};

// The same, collected.
DelimitedText read_delimited(std::string_view text, const DelimitedDialect& dialect);

}  // namespace quizdeck
