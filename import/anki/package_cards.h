// The cards a package gives, as Anki asks them: each card's question is the
// first field its front shows, its answer the first field its back shows
// that the front did not ({{type:Field}} on the front names the answer); a
// cloze card asks its text with its own deletions hidden and expects what
// they hide. By note id, then card, the order in which Anki brings a deck's
// new cards by default. Every side then goes through the rules of HTML
// fields. A problem's line is the note's place among the notes read (1 for
// the first).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/anki/package.h"
#include "import/card_import.h"
#include "import/delimited_reader.h"
#include "import/package_reader.h"

namespace quizdeck::anki {

// Which cards of each note.
struct CardChoice {
    // Every card Anki makes of a note (each template whose front shows a
    // field, each cloze number); otherwise one card a note, from the first
    // template that makes one, or each cloze number, as Anki adds them.
    // Read for a deck, the cards there: every one, or the first of each
    // note unless it is a cloze.
    bool all_cards = false;
    // The question's field and the answer's, each a number from 1 or a
    // field's name, as the text readers take columns (--fields), in place
    // of the templates: one card a note.
    std::optional<FieldChoice> fields;
};

// What the notes gave (import/package_reader.h).
using quizdeck::PackageCards;

PackageCards import_package(const Package& package, const CardChoice& choice, const ImportOptions& options);

// The same for notes given one at a time as they are read
// (PackageQuery::each_note): each note's cards are converted as it comes and
// its text is let go, and past the most cards asked for
// (ImportOptions::max_cards) a card is only counted, so memory follows the
// cards a deck can hold, not the notes. `options` must outlive it.
class PackageCardMaker {
public:
    PackageCardMaker(const CardChoice& choice, const ImportOptions& options);
    PackageCardMaker(const PackageCardMaker&) = delete;
    PackageCardMaker& operator=(const PackageCardMaker&) = delete;
    ~PackageCardMaker();

    // A note of `package`, whose note types and chosen decks are read.
    void add(const Package& package, const Note& note);
    PackageCards finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quizdeck::anki
