// The window's own format: a question line, then its answer line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "import/card_sink.h"

namespace quizdeck {

// Calls `each(n, line)` for line n (from 1) of `text`, split at LF, CR LF or
// a lone CR. One final line break is dropped, as the window's Write drops it;
// an empty text has no lines. The lines are views into `text`, so a large
// input is split without a copy. `each` may return false to stop. Returns
// the number of lines seen.
template <typename Each>
std::size_t for_each_line(std::string_view text, Each&& each) {
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return 0;
    // The next LF and the next CR, each looked up again only once passed:
    // a file of millions of short lines is split at memchr's speed.
    const auto next = [&](char c, std::size_t from) {
        const std::size_t at = text.find(c, from);
        return at == std::string_view::npos ? text.size() : at;
    };
    std::size_t number = 0, start = 0, lf = next('\n', 0), cr = next('\r', 0);
    for (;;) {
        if (lf < start) lf = next('\n', start);
        if (cr < start) cr = next('\r', start);
        const std::size_t end = lf < cr ? lf : cr;
        if constexpr (std::is_same_v<decltype(each(number, text)), bool>) {
            if (!each(++number, text.substr(start, end - start))) return number;
        } else {
            each(++number, text.substr(start, end - start));
        }
        if (end == text.size()) return number;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

// The number of lines for_each_line finds, counted at memory speed.
std::size_t count_lines(std::string_view text);

// The lines of `text` as a list.
std::vector<std::string> read_lines(std::string_view text);

// The window's format as cards: odd lines are questions, each followed by
// its answer; a question left without one is a problem. Past the card after
// the sink's most, lines are only counted.
void read_line_cards(std::string_view text, CardSink& sink);

}  // namespace quizdeck
