#include "import/line_reader.h"

#include <algorithm>

namespace quizdeck {

std::size_t count_lines(std::string_view text) {
    if (text.find('\r') != std::string_view::npos) {
        return for_each_line(text, [](std::size_t, std::string_view) {});
    }
    if (text.empty() || text == "\n") return 0;
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return text.back() == '\n' ? breaks : breaks + 1;
}

std::vector<std::string> read_lines(std::string_view text) {
    std::vector<std::string> lines;
    for_each_line(text, [&](std::size_t, std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace quizdeck
