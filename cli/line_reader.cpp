#include "cli/line_reader.h"

namespace quizdeck {

std::vector<std::u32string> read_lines(std::u32string_view text) {
    std::vector<std::u32string> lines;
    if (text.empty()) return lines;
    std::u32string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t ch = text[i];
        if (ch == U'\n' || ch == U'\r') {
            if (ch == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    // Text after the last break is a line; a final break ends the last line.
    const char32_t last = text.back();
    if (last != U'\n' && last != U'\r') lines.push_back(std::move(line));
    return lines;
}

}  // namespace quizdeck
