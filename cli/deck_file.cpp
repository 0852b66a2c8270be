#include "cli/deck_file.h"

#include <algorithm>
#include <memory>
#include <span>

#include "calcfile/program_file_layout.h"
#include "core/card_set_body.h"

namespace quizdeck {

std::vector<std::uint8_t> make_deck_file(std::span<const Card> cards, std::string_view name) {
    // The sides joined by CR LF, as the window's split leaves them.
    const auto joined = [&cards](std::string Card::*side) {
        std::size_t size = 0;
        for (const Card& card : cards) size += (card.*side).size() + 2;
        std::string text(size, '\0');
        char* at = text.data();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (i != 0) at = std::copy_n("\r\n", 2, at);
            at = std::copy((cards[i].*side).begin(), (cards[i].*side).end(), at);
        }
        text.resize(static_cast<std::size_t>(at - text.data()));
        return text;
    };
    const std::string qtext = joined(&Card::question), atext = joined(&Card::answer);
    // Every byte up to bodylen is written: the 64 KiB need no zeroing first
    // (which was half the work of a batch of small decks).
    const auto body = std::make_unique_for_overwrite<core::BodyBuffer>();
    const std::size_t bodylen = core::build_body(qtext, atext, static_cast<int>(cards.size()), *body);
    return calcfile::make_program_file(name, std::span(body->data(), bodylen));
}

}  // namespace quizdeck
