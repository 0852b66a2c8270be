// The cards a package gives, as Anki asks them: each card's question is its
// front as Anki renders it (card_template.h), its answer what its back shows
// beyond the front (after <hr id=answer>, or the back less the front); a
// cloze card asks its front with its own deletions hidden and expects what
// they hide. By note id, then card. Every side then goes through the rules
// of HTML fields, becoming one line of text. A problem's line is the note's place among the notes read (1 for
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

struct PackageCards {
    ImportedCards imported;
    std::size_t notes = 0;            // the notes looked at: all, or those of the deck
    std::size_t with_cards = 0;       // notes that gave at least one card
    // Notes that gave none, by why (each note once, by its first card):
    std::size_t one_field = 0;        // a note type of one field has no answer
    std::size_t empty = 0;            // the fields the card shows are empty once the HTML is off
    std::size_t media_only = 0;       // a side held only sounds or images
    std::size_t image_occlusion = 0;  // Anki's Image Occlusion: a picture, no text
    std::size_t no_such_field = 0;    // --fields names a field its note type does not have
    std::size_t no_deletion = 0;      // a cloze note type's note whose text holds no deletion
    std::vector<std::string> image_occlusion_types;  // the note types those were, each once
    std::vector<std::string> missing_fields;         // the --fields choices some note type lacks, each once
    // Note types whose front shows several fields together and asks a side
    // too long for the calculator so, each once: the fields it shows, and
    // the two --fields could take instead (the last the front shows and the
    // first the back adds).
    struct CrowdedFront {
        std::string note_type;
        std::vector<std::string> shown;
        std::string question, answer;
        bool operator==(const CrowdedFront&) const = default;
    };
    std::vector<CrowdedFront> crowded_fronts;
};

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
