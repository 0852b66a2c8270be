#include "import/line_reader.h"

namespace quizdeck {

std::vector<std::string> read_lines(std::string_view text) {
    std::vector<std::string> lines;
    for_each_line(text, [&](std::size_t, std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace quizdeck
