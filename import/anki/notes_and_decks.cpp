#include "import/anki/notes_and_decks.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "import/anki/package_error.h"

namespace quizdeck::anki {
namespace {

// Decks live in their own table since Anki 2.1.28, with 0x1F between the
// levels of a name; older collections keep them as JSON in `col`.
std::map<std::int64_t, std::string> read_decks(Collection& collection) {
    std::map<std::int64_t, std::string> decks;
    const std::string type = collection.object_type("decks");
    if (type == "table") {
        auto statement = collection.prepare("SELECT id, name FROM decks");
        while (collection.step(statement.get())) {
            const std::int64_t id = collection.integer(statement.get(), 0, "a deck's id");
            const std::string name = collection.utf8(statement.get(), 1, "a deck's name");
            std::string shown;
            for (const char c : name) {
                if (c == '\x1F') {
                    shown += "::";
                } else {
                    shown += c;
                }
            }
            decks[id] = std::move(shown);
        }
        return decks;
    }
    if (!type.empty()) damaged(collection.name() + ": decks is not a table");
    if (collection.object_type("col") != "table") damaged(collection.name() + " is not an Anki collection (no decks)");
    std::string json;
    {
        auto statement = collection.prepare("SELECT decks FROM col ORDER BY id LIMIT 1");
        if (!collection.step(statement.get())) damaged(collection.name() + " is not an Anki collection (no decks)");
        json = collection.utf8(statement.get(), 0, "the deck list");
    }
    {
        auto valid = collection.prepare("SELECT json_valid(?1)");
        sqlite3_bind_text(valid.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
        if (!collection.step(valid.get()) || sqlite3_column_int(valid.get(), 0) != 1) {
            damaged(collection.name() + ": the deck list is damaged");
        }
    }
    auto statement = collection.prepare(
        "SELECT key, json_extract(value, '$.name') FROM json_each(?1) WHERE json_type(?1) = 'object'");
    sqlite3_bind_text(statement.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
    while (collection.step(statement.get())) {
        const std::string key = collection.text(statement.get(), 0, "a deck's id");
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (error != std::errc() || end != key.data() + key.size()) damaged(collection.name() + ": a deck's id is not a number");
        decks[id] = collection.utf8(statement.get(), 1, "a deck's name");
    }
    return decks;
}

// The notes by id, each with its first two fields.
std::vector<Note> read_notes(Collection& collection) {
    std::vector<Note> notes;
    auto statement = collection.prepare("SELECT id, flds FROM notes ORDER BY id");
    while (collection.step(statement.get())) {
        Note note;
        note.id = collection.integer(statement.get(), 0, "a note's id");
        // Anki gives every note an id of its own; a damaged index could
        // even give them out of order.
        if (!notes.empty() && note.id <= notes.back().id) {
            damaged(collection.name() + ": two notes share an id, or the notes are out of order");
        }
        const std::string fields = collection.utf8(statement.get(), 1, "a note's field list");
        const std::size_t first_end = fields.find('\x1F');
        note.field_count = static_cast<std::size_t>(std::count(fields.begin(), fields.end(), '\x1F')) + 1;
        note.first = fields.substr(0, first_end);
        if (first_end != std::string::npos) {
            const std::size_t second_end = fields.find('\x1F', first_end + 1);
            note.second = fields.substr(first_end + 1, second_end == std::string::npos
                                                           ? std::string::npos
                                                           : second_end - first_end - 1);
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

}  // namespace

Package read_notes_and_decks(Collection& collection) {
    Package package;
    package.collection = collection.name();
    for (const char* table : {"notes", "cards"}) {
        if (collection.object_type(table) != "table") {
            damaged(collection.name() + " is not an Anki collection (no " + table + " table)");
        }
    }
    package.notes = read_notes(collection);

    const auto names = read_decks(collection);
    for (const auto& [id, name] : names) package.decks.push_back({id, name, 0});
    std::sort(package.decks.begin(), package.decks.end(),
              [](const Deck& a, const Deck& b) { return a.name < b.name; });
    std::map<std::int64_t, std::size_t> deck_index;
    for (std::size_t i = 0; i < package.decks.size(); ++i) deck_index[package.decks[i].id] = i;
    std::map<std::int64_t, std::size_t> note_index;
    for (std::size_t i = 0; i < package.notes.size(); ++i) note_index[package.notes[i].id] = i;

    // A card in a filtered deck keeps its home deck in odid.
    auto statement = collection.prepare(
        "SELECT DISTINCT nid, CASE WHEN odid != 0 THEN odid ELSE did END FROM cards ORDER BY nid");
    while (collection.step(statement.get())) {
        const std::int64_t nid = collection.integer(statement.get(), 0, "a card's note");
        const std::int64_t did = collection.integer(statement.get(), 1, "a card's deck");
        const auto note = note_index.find(nid);
        const auto deck = deck_index.find(did);
        if (note == note_index.end() || deck == deck_index.end()) continue;  // Anki's own check drops these
        auto& decks = package.notes[note->second].decks;
        if (std::find(decks.begin(), decks.end(), deck->second) == decks.end()) {
            decks.push_back(deck->second);
            ++package.decks[deck->second].notes;
        }
    }
    return package;
}

}  // namespace quizdeck::anki
