// The notes of a collection and the decks their cards are in.
#pragma once

#include "import/anki/collection.h"
#include "import/anki/package.h"

namespace quizdeck::anki {

// Every note by id with its first two fields, every deck by name, and for
// each note the decks that hold its cards (a card in a filtered deck counts
// in its home deck). Throws PackageError (Damaged).
Package read_notes_and_decks(Collection& collection);

}  // namespace quizdeck::anki
