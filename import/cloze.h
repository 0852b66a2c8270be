// Anki's cloze deletions, read as Anki's own cloze reader reads a field:
// "{{c1::Paris}}" hides Paris on card 1, "{{c1::Paris::capital}}" shows the
// hint [capital] in its place, "{{c1,2::Paris}}" is hidden on cards 1 and 2,
// and a deletion may hold others: "{{c1::Paris {{c2::France}}}}". Deletions
// nest ten deep at the most; an opening past that is dropped, as Anki drops
// it. The field is taken as it is stored (HTML, for a note): what the
// functions give goes through the HTML rules afterwards, as Anki's
// templates do.
//
// Where Anki leaves a deletion without its "}}" out of the card, its text
// runs to the end of the field here, so that nothing typed is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quizdeck::anki {

// One piece of a field: text, or a deletion with the pieces it hides.
struct ClozePiece {
    bool deletion = false;
    std::string_view text;                 // text: the text itself, a view into the field
    std::vector<std::uint16_t> cards;      // deletion: its card numbers, ascending, each once (0 makes no card)
    std::optional<std::string_view> hint;  // deletion: what the question shows in brackets instead of "..."
    std::vector<ClozePiece> content;       // deletion: its text and the deletions inside it
};

// The pieces of a field, in order; views into `field`.
std::vector<ClozePiece> read_clozes(std::string_view field);

// The cards a field's deletions make, ascending, each once.
std::vector<std::uint16_t> cloze_cards(std::string_view field);

// The cards a note's fields make together.
std::vector<std::uint16_t> cloze_cards(const std::vector<std::string_view>& fields);

// The field with each deletion shown as its text and the hints left out:
// "{{c1::Paris::capital}} est" gives "Paris est". A field without
// deletions comes back as it is.
std::string cloze_text(std::string_view field);

// Card `card`'s question: its own deletions as "[...]", or as "[hint]" when
// they have one, with all they hold; every other deletion as its text.
std::string cloze_question(std::string_view field, std::uint16_t card);

// Card `card`'s answer: the text its deletions hide, joined by ", " when
// there are several; empty when the field has none for that card.
std::string cloze_answer(std::string_view field, std::uint16_t card);

}  // namespace quizdeck::anki
