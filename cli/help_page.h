// The help of quizdeck and of each command, laid out for a terminal of 80
// columns: what to type, what it does, the options a student needs first,
// then the examples.
#pragma once

#include <cstddef>
#include <string>

namespace CLI {
class App;
}

namespace quizdeck {

inline constexpr std::size_t kHelpWidth = 80;

// The page of `command` (the tool itself, or one of its commands).
std::string help_page(const CLI::App& command);

// `text` broken at spaces into lines of at most `width` columns, every line
// after the first (and the first too, when `indent_first`) indented by `indent`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width = kHelpWidth,
                    bool indent_first = true);

}  // namespace quizdeck
