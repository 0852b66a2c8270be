// The window's own format: a question line, then its answer line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quizdeck {

// The lines of `text`, split at LF, CR LF or a lone CR. One final line break
// is dropped, as the window's Write drops it; an empty text has no lines.
// Line n of the input is element n - 1.
std::vector<std::u32string> read_lines(std::u32string_view text);

}  // namespace quizdeck
