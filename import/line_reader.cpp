/*
 * Splits text into lines and pairs them into question and answer cards for a sink. read_line_cards
 * counts the lines first, so that it can announce the number of cards and stop early on an
 * oversized input. The fast count and the walk by for_each_line therefore have to agree on what a
 * line is.
 */
#include "import/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "import/card_sides.h"
#include "text/byte_words.h"

namespace quizdeck {

namespace {

// The line feeds in `text`, eight bytes at a time.
std::size_t count_line_feeds(std::string_view text) {
    std::size_t count = 0, i = 0;
    for (; text.size() - i >= 8; i += 8) count += text::count_marked(text::bytes_equal(text::word_at(text.data() + i), '\n'));
    return count + static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), '\n'));
}

}  // namespace

std::size_t count_lines(std::string_view text) {
    if (text.find('\r') != std::string_view::npos) {
        return for_each_line(text, [](std::size_t, std::string_view) {});
    }
    // One final break is dropped, so a lone line feed has no lines, while "a\nb" and "a\nb\n" both
    // have two.
    if (text.empty() || text == "\n") return 0;
    const std::size_t breaks = count_line_feeds(text);
    return text.back() == '\n' ? breaks : breaks + 1;
}

std::vector<std::string> read_lines(std::string_view text) {
    std::vector<std::string> lines;
    for_each_line(text, [&](std::size_t, std::string_view line) { lines.emplace_back(line); });
    return lines;
}

void read_line_cards(std::string_view text, CardSink& sink) {
    // Counted first: past the card after the last that fits, lines are not read at all.
    const std::size_t lines = count_lines(text);
    const std::size_t cards = lines / 2;
    const std::size_t read_up_to = cards > sink.max_cards() ? 2 * (sink.max_cards() + 1) : lines;
    sink.expect(std::min(cards, sink.max_cards()));
    std::size_t question_line = 0;
    std::string_view question;
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        if (n > read_up_to) return false;
        if (n % 2 == 1) {
            question_line = n;
            question = line;
        } else {
            sink.card(question_line, question, n, line);
        }
        return true;
    });
    if (read_up_to < lines) {
        sink.count_more(cards - read_up_to / 2);
    } else if (lines % 2 == 1) {
        sink.problem({.kind = ProblemKind::QuestionWithoutAnswer, .line = question_line, .text = quoted_start(question)});
    }
}

}  // namespace quizdeck
