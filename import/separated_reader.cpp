/*
 * Splits raw text into rows and each row into two sides, and hands both to a CardSink with the
 * line each side starts on. Rows are lines, or pieces between separators of the caller's choice. A
 * row that does not fit is reported to the sink, and reading goes on with the next.
 */
#include "import/separated_reader.h"

#include <algorithm>

#include "text/text_decoding.h"
#include "import/line_reader.h"

namespace quizdeck {
namespace {

// Line breaks in `text`: LF, CR LF and a lone CR each count once.
std::size_t breaks_in(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF is passed over and its LF counted, so the pair adds one.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++n;
    }
    return n;
}

bool is_break(char c) { return c == '\n' || c == '\r'; }

}  // namespace

void read_separated(std::string_view text, std::string_view separator,
                    const std::optional<std::string>& row_separator, CardSink& sink) {
    const auto one_row = [&](std::size_t line, std::string_view content) {
        if (content.empty()) return;
        const std::size_t at = content.find(separator);
        if (at == std::string_view::npos) {
            sink.problem({.kind = ProblemKind::NoSeparatorInRow, .line = line, .text = text::decode_text(separator).text});
            return;
        }
        sink.card(line, content.substr(0, at), line + breaks_in(content.substr(0, at + separator.size())),
                  content.substr(at + separator.size()));
    };

    // An empty row separator must not reach the loop below: find would match at pos itself, and
    // pos would never advance.
    if (!row_separator || row_separator->empty()) {
        for_each_line(text, one_row);
        return;
    }
    std::size_t line = 1, pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(*row_separator, pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(pos, end - pos);
        std::size_t row_line = line;
        // Rows put on lines of their own: the breaks between them are no text.
        while (!content.empty() && is_break(content.front())) {
            const std::size_t n = content.starts_with("\r\n") ? 2 : 1;
            content.remove_prefix(n);
            ++row_line;
        }
        while (!content.empty() && is_break(content.back())) content.remove_suffix(1);
        one_row(row_line, content);
        // Counts the raw row, dropped breaks included, to keep step with the file. If ; and a line
        // break follow the first row, line stays 1 here, and the second row's leading break then
        // lifts its row_line to 2.
        line += breaks_in(text.substr(pos, end - pos)) + breaks_in(std::string_view(*row_separator));
        if (end == text.size()) break;
        pos = end + row_separator->size();
    }
}

void read_tab_line_cards(std::string_view text, CardSink& sink) {
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        if (line.empty()) return;
        const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
        // A leading or trailing tab still counts as one, so an empty side goes to the sink.
        if (tabs != 1) {
            sink.problem({.kind = ProblemKind::BreaksTabPattern, .line = n, .count = tabs});
            return;
        }
        const std::size_t tab = line.find('\t');
        sink.card(n, line.substr(0, tab), n, line.substr(tab + 1));
    });
}

}  // namespace quizdeck
