#include "cli/deck_file.h"

#include <memory>
#include <span>

#include "calcfile/program_file_layout.h"
#include "core/card_set_body.h"

namespace quizdeck {

std::vector<std::uint8_t> make_deck_file(std::span<const Card> cards, std::string_view name) {
    // The sides joined by CR LF, as the window's split leaves them.
    std::string qtext, atext;
    std::size_t qsize = 0, asize = 0;
    for (const Card& card : cards) {
        qsize += card.question.size() + 2;
        asize += card.answer.size() + 2;
    }
    qtext.reserve(qsize);
    atext.reserve(asize);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i != 0) {
            qtext += "\r\n";
            atext += "\r\n";
        }
        qtext += cards[i].question;
        atext += cards[i].answer;
    }
    // Every byte up to bodylen is written: the 64 KiB need no zeroing first
    // (which was half the work of a batch of small decks).
    const auto body = std::make_unique_for_overwrite<core::BodyBuffer>();
    const std::size_t bodylen = core::build_body(qtext, atext, static_cast<int>(cards.size()), *body);
    return calcfile::make_program_file(name, std::span(body->data(), bodylen));
}

}  // namespace quizdeck
