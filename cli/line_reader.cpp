/*
 * Splits text into lines in one pass, after dropping a single final break that would otherwise add
 * an empty line.
 */
#include "cli/line_reader.h"

namespace quizdeck {
namespace {

bool is_break(char32_t ch) { return ch == U'\n' || ch == U'\r'; }

std::u32string_view without_final_break(std::u32string_view text) {
    // Tested before the single break, or "a\r\n" would keep its CR and gain an empty line.
    if (text.ends_with(U"\r\n")) return text.substr(0, text.size() - 2);
    if (!text.empty() && is_break(text.back())) return text.substr(0, text.size() - 1);
    return text;
}

}  // namespace

std::vector<std::u32string> read_lines(std::u32string_view text) {
    text = without_final_break(text);
    std::vector<std::u32string> lines;
    if (text.empty()) return lines;
    std::u32string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_break(text[i])) {
            line.push_back(text[i]);
            continue;
        }
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    // The last line has no break after it, so the loop has not stored it.
    lines.push_back(std::move(line));
    return lines;
}

}  // namespace quizdeck
