#include "import/deck_text.h"

#include <algorithm>

#include "core/calc_translation.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

bool has_line_break(std::u32string_view text) {
    return text.find_first_of(U"\r\n") != std::u32string_view::npos;
}

void append_tsv_field(std::string& out, std::u32string_view field) {
    const bool quote = field.find_first_of(U"\t\"\r\n") != std::u32string_view::npos || field.starts_with(U'#');
    if (!quote) {
        out += text::encode_utf8(field);
        return;
    }
    out.push_back('"');
    for (const char32_t ch : field) {
        if (ch == U'"') out.push_back('"');
        text::append_utf8(out, ch);
    }
    out.push_back('"');
}

}  // namespace

std::u32string side_from_calc_codes(std::string_view codes) {
    std::u32string side;
    side.reserve(codes.size());
    for (const char code : codes) {
        side.push_back(text::cp1252_to_unicode(core::from_calc_code(static_cast<std::uint8_t>(code))));
    }
    return side;
}

std::vector<TextCard> cards_as_text(const core::CardSet& set) {
    std::vector<TextCard> cards;
    for (std::size_t i = 0; i < set.questions.size(); ++i) {
        cards.push_back({side_from_calc_codes(set.questions[i]), side_from_calc_codes(set.answers[i])});
    }
    return cards;
}

std::optional<std::string> format_lines(const std::vector<TextCard>& cards, std::size_t* bad_card) {
    std::string out;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (has_line_break(cards[i].question) || has_line_break(cards[i].answer)) {
            if (bad_card) *bad_card = i + 1;
            return std::nullopt;
        }
        out += text::encode_utf8(cards[i].question) + "\n" + text::encode_utf8(cards[i].answer) + "\n";
    }
    return out;
}

std::string format_tsv(const std::vector<TextCard>& cards) {
    std::string out;
    for (const TextCard& card : cards) {
        append_tsv_field(out, card.question);
        out.push_back('\t');
        append_tsv_field(out, card.answer);
        out.push_back('\n');
    }
    return out;
}

}  // namespace quizdeck
