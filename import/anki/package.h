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
#include <string>
#include <string_view>
#include <vector>

#include "import/anki/package_error.h"

namespace quizdeck::anki {

// The package format versions this reader knows (the `meta` entry's number).
inline constexpr std::uint64_t kNewestPackageVersion = 3;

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

}  // namespace quizdeck::anki
