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
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "import/card_import.h"

namespace quizdeck::anki {

// The most the collection may take once uncompressed; a larger one is
// refused before it is held in memory.
inline constexpr std::size_t kMaxCollectionBytes = 256u << 20;

// The package format versions this reader knows (the `meta` entry's number).
inline constexpr std::uint64_t kNewestPackageVersion = 3;

enum class PackageFault {
    NotZip,              // the bytes are not a zip at all
    NotPackage,          // a zip without an Anki collection in it
    NewerFormat,         // `version` is the package format version found
    Damaged,             // a damaged or truncated zip, collection or database; `detail` says where
    CollectionTooLarge,  // the collection is larger than kMaxCollectionBytes uncompressed
    CannotRead,          // the file itself cannot be read; `detail` is the system's reason
};

class PackageError : public std::runtime_error {
public:
    PackageError(PackageFault fault, std::string detail, std::uint64_t version = 0)
        : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)), version_(version) {}
    PackageFault fault() const { return fault_; }
    // What is damaged, in a few plain words (may be empty).
    const std::string& detail() const { return detail_; }
    std::uint64_t version() const { return version_; }

private:
    PackageFault fault_;
    std::string detail_;
    std::uint64_t version_;
};

struct Note {
    std::int64_t id = 0;           // creation time in milliseconds: Anki's default order
    std::size_t field_count = 0;   // fields are separated by 0x1F in the collection
    std::string first, second;     // the first two fields as stored: UTF-8 HTML
    std::vector<std::size_t> decks;  // indexes into Package::decks of the decks its cards are in
};

struct Deck {
    std::int64_t id = 0;
    std::string name;         // as Anki shows it: "Spanish::Verbs"
    std::size_t notes = 0;    // notes with at least one card in this deck itself
};

struct Package {
    std::string collection;   // the entry read, e.g. "collection.anki21b"
    std::vector<Note> notes;  // by id
    std::vector<Deck> decks;  // by name
};

// Reads a package held in memory. Throws PackageError.
Package read_package(std::string_view bytes);

// Reads a package from a file; only the collection is brought into memory,
// not the media beside it. Throws PackageError.
Package read_package_file(const std::string& path);

// The zip's local header signature: what a package starts with.
bool looks_like_zip(std::string_view bytes);

// The index of the deck named exactly `name`, if there is one.
std::optional<std::size_t> find_deck(const Package& package, std::string_view name);

// The cards a package gives: one for each note, its first field the question
// and its second the answer, through the rules of HTML fields; by note id,
// the order in which Anki brings a deck's new cards by default. A problem's
// line is the note's place among all the package's notes (1 for the first).
struct PackageCards {
    ImportedCards imported;
    std::size_t notes = 0;      // the notes looked at: all, or those of the deck
    std::size_t one_field = 0;  // skipped: a note type of one field has no answer
    std::size_t empty = 0;      // skipped: both fields empty once the HTML is off
};

// Every note of the package, or only those with a card in deck `deck` (an
// index into package.decks).
PackageCards import_package(const Package& package, std::optional<std::size_t> deck, const ImportOptions& options);

}  // namespace quizdeck::anki
