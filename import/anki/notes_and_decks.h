// The notes of a collection and the decks their cards are in.
#pragma once

#include "import/anki/collection.h"
#include "import/anki/package.h"

namespace quizdeck::anki {

// Every deck by name, every note type with its fields and card templates,
// and the notes by id with their fields: all of them, or, for a deck, those
// with cards in it or its subdecks, read in one query of the cards there
// joined to their notes (a card in a filtered deck counts there and in its
// home deck, as Anki's deck search finds it by either). Throws PackageError
// (Damaged).
Package read_notes_and_decks(Collection& collection, const PackageQuery& query);

}  // namespace quizdeck::anki
