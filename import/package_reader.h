// An Anki package read for the opener, as data: the cards its notes give,
// its decks with their counts, or why it cannot be read. The reader itself
// is import/anki/; a build links it in, or (the command-line tool on Linux)
// loads it as a module the first time an input is a package, or has none.
// Nothing here prints: the faces word what comes back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/card_import.h"
#include "import/package_error.h"

namespace quizdeck {

// What to read of a package.
struct PackageRequest {
    std::string path;                   // UTF-8; read from this file unless `bytes` is given
    const std::string* bytes = nullptr; // the package in memory (standard input, an upload)
    std::optional<std::string> deck;    // only the cards of this deck and its subdecks, named as in Anki
    bool all_cards = false;             // every card of each note, not only its first
    bool cards = true;                  // false: the decks and their counts alone
    ImportOptions options;              // .fields: the note fields in place of the templates
};

// One deck of a package.
struct PackageDeck {
    std::string name;                 // as Anki shows it: "Spanish::Verbs" (UTF-8)
    std::size_t notes = 0;            // notes with a card in this deck itself
    std::size_t with_subdecks = 0;    // notes with a card in it or in one of its subdecks
    bool operator==(const PackageDeck&) const = default;
};

// What the notes gave.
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
    std::vector<std::string> image_occlusion_types;  // the note types those were, each once
    std::vector<std::string> missing_fields;         // the --fields choices some note type lacks, each once
};

struct PackageRead {
    enum class Outcome {
        Read,           // `decks`, and with cards asked for, `found`
        NoSuchDeck,     // the deck asked for is none of `decks`; `nearest` may name the one meant
        Unreadable,     // `error` says why
        NoReader,       // this build reads no packages, or its reader module is missing or broken
    };
    Outcome outcome = Outcome::Read;
    std::optional<PackageFailure> error;
    std::string no_reader;              // NoReader: why, for the module ("" for a build without packages)
    std::vector<PackageDeck> decks;     // every deck, by name, with its counts
    std::optional<std::string> chosen;  // the deck read, named as the package names it
    std::optional<std::string> nearest;
    PackageCards found;
};

// Reads a package. Throws std::bad_alloc when memory runs out; any other
// failure comes back as data.
PackageRead read_package_input(const PackageRequest& request);

}  // namespace quizdeck
