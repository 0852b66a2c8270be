// Anki packages (.apkg, .colpkg): a zip holding the collection, an SQLite
// database. Current Anki writes `collection.anki21b` (zstd-compressed) next
// to a legacy `collection.anki2` whose single note asks the user to update
// Anki; older Anki, or "Support older Anki versions", writes
// `collection.anki21` or `collection.anki2` alone. The newest collection
// present is read, never the placeholder beside it.
//
// The database is opened read-only in memory, never from a file on disk, and
// every answer SQLite gives is checked: a package is a file from anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/anki/card_template.h"
#include "import/anki/package_error.h"
#include "import/zip_signature.h"

namespace quizdeck::anki {

// A card template: what the front and the back of its cards show.
struct CardTemplate {
    std::string name;
    // Nothing where Anki could not render the side either.
    std::optional<std::vector<TemplateNode>> front, back;
};

struct NoteType {
    std::int64_t id = 0;
    std::string name;
    bool cloze = false;            // one card for each cloze number, from the first template
    bool image_occlusion = false;  // Anki's Image Occlusion: its cards are pictures
    std::vector<std::string> fields;      // by their order in the note
    std::vector<CardTemplate> templates;  // by their order: card 1, card 2...
};

inline constexpr std::size_t kNoNoteType = static_cast<std::size_t>(-1);

struct Note {
    std::int64_t id = 0;                // creation time in milliseconds: Anki's default order
    std::size_t type = kNoNoteType;     // an index into Package::note_types; kNoNoteType when it is missing
    std::vector<std::string> fields;    // as stored: UTF-8 HTML
    std::vector<std::uint16_t> cards;   // read for a deck: the cards it has there (0 for card 1), ascending
};

struct Deck {
    std::int64_t id = 0;
    std::string name;         // as Anki shows it: "Spanish::Verbs"
    std::size_t notes = 0;          // notes with a card in this deck itself, when counted (a card in a
                                    // filtered deck counts there and in its home deck)
    std::size_t with_subdecks = 0;  // notes with a card in it or one of its subdecks, when counted
};

// What to read of a collection.
struct Package;

struct PackageQuery {
    // Only the notes with a card in this deck or one of its subdecks, the
    // name matched as Anki matches deck names (deck_names.h).
    std::optional<std::string> deck;
    bool count_notes = false;  // each deck's notes, for a list of decks
    // When given, each note goes here as it is read, by id, and is not kept
    // in Package::notes: a collection of a million notes need not be held
    // twice. The package's decks, note types and chosen decks are read by then.
    std::function<void(const Package&, Note&&)> each_note{};
};

struct Package {
    std::string collection;           // the entry read, e.g. "collection.anki21b"
    std::vector<Deck> decks;          // by name
    std::vector<NoteType> note_types;
    std::vector<Note> notes;          // by id: all of them, or those of the deck asked for
    // With a deck asked for: the decks read (it and its subdecks, indexes
    // into decks); empty when no deck has that name, and no note is read.
    std::vector<std::size_t> chosen;
};

// Reads a package held in memory. Throws PackageError.
Package read_package(std::string_view bytes, const PackageQuery& query = {});

// Reads a package from a file; only the collection is brought into memory,
// not the media beside it. Throws PackageError.
Package read_package_file(const std::string& path, const PackageQuery& query = {});

}  // namespace quizdeck::anki
