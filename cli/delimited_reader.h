// Rows of fields, as flash-card apps export them: TSV (Quizlet's export,
// Anki's "Notes in Plain Text") and CSV (RFC 4180).
//
// A field that starts with a double quote is quoted: it runs to the next
// lone quote and may hold separators, line breaks and doubled quotes ("").
// A quote anywhere else is an ordinary character. Rows end at LF, CR LF or a
// lone CR outside quotes; empty lines are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_problem.h"

namespace quizdeck {

struct DelimitedField {
    std::u32string text;
    std::size_t line = 1;  // where the field starts
    bool operator==(const DelimitedField&) const = default;
};

struct DelimitedRow {
    std::size_t line = 1;  // where the row starts
    std::vector<DelimitedField> fields;
    bool operator==(const DelimitedRow&) const = default;
};

struct DelimitedText {
    std::vector<DelimitedRow> rows;       // rows that could be read, in order
    std::vector<InputProblem> problems;   // quoting faults; their rows are left out
};

struct DelimitedDialect {
    char32_t separator = U'\t';
    // Anki writes header lines such as "#separator:tab" before the notes:
    // lines starting with # before the first row are skipped.
    bool skip_leading_hash_lines = false;
};

inline constexpr DelimitedDialect kTsv{U'\t', true};
inline constexpr DelimitedDialect kCsv{U',', false};

DelimitedText read_delimited(std::u32string_view text, DelimitedDialect dialect);

}  // namespace quizdeck
