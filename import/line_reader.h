// The window's own format: a question line, then its answer line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quizdeck {

// Calls `each(n, line)` for line n (from 1) of `text`, split at LF, CR LF or
// a lone CR. One final line break is dropped, as the window's Write drops it;
// an empty text has no lines. The lines are views into `text`, so a large
// input is split without a copy. Returns the number of lines.
template <typename Each>
std::size_t for_each_line(std::string_view text, Each&& each) {
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return 0;
    std::size_t number = 0, start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        each(++number, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return number;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

// The lines of `text` as a list.
std::vector<std::string> read_lines(std::string_view text);

}  // namespace quizdeck
