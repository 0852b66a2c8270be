// Inputs that are no card text at all, told apart by their first bytes.
#pragma once

#include <optional>
#include <string_view>

#include "import/input_problem.h"

namespace quizdeck {

// A deck (**TI83F*), a zip (PK\3\4, as Anki packages and spreadsheets are),
// an SQLite database, a PDF, an old binary Office file (Excel's .xls), or
// UTF-16 text without a byte order mark (a NUL every other byte at the
// start); nothing for anything else, UTF-16 with its byte order mark included.
std::optional<FileKind> non_text_kind(std::string_view bytes);

}  // namespace quizdeck
