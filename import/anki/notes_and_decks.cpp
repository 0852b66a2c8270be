/*
 * Turns an open collection database into a Package: the decks first, sorted by name, then the note
 * types, then the notes that refer to both by index. Decks and note types come either from tables
 * of their own or from JSON in `col`, and both layouts end in the same structures, so nothing
 * after them depends on which it was. Notes are streamed in id order, and the cards found for a
 * chosen deck are gathered into their note along the way. Because the links are positions in
 * vectors, the decks must be sorted before they are counted or chosen, and the note types must be
 * complete before a note is read. Contents that cannot be made sense of end in damaged().
 */
#include "import/anki/notes_and_decks.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "import/anki/deck_names.h"
#include "import/anki/package_error.h"
#include "import/anki/protobuf.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace quizdeck::anki {
namespace {

// A JSON text from the collection, checked before SQLite's JSON functions read it.
void check_json(Collection& collection, const std::string& json, const char* what) {
    // An empty text is not valid JSON either, so it is refused here and does not pass for an empty
    // list. SQLITE_STATIC makes SQLite keep the pointer without copying, so `json` has to outlive
    // the statement, as it does in this function.
    auto valid = collection.prepare("SELECT json_valid(?1)");
    sqlite3_bind_text(valid.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
    if (!collection.step(valid.get()) || sqlite3_column_int(valid.get(), 0) != 1) {
        damaged(collection.name() + ": " + what + " is damaged");
    }
}

// Decks live in their own table since Anki 2.1.28, with 0x1F between the
// levels of a name; older collections keep them as JSON in `col`.
std::map<std::int64_t, std::string> read_decks(Collection& collection) {
    std::map<std::int64_t, std::string> decks;
    // An empty type means there is nothing called decks, which leads on to the JSON in `col`.
    // Something of that name that is not a table is refused instead of being taken for an older
    // collection.
    const std::string type = collection.object_type("decks");
    if (type == "table") {
        auto statement = collection.prepare("SELECT id, name FROM decks");
        while (collection.step(statement.get())) {
            const std::int64_t id = collection.integer(statement.get(), 0, "a deck's id");
            const std::string name = collection.utf8(statement.get(), 1, "a deck's name");
            std::string shown;
            for (const char c : name) {
                // "Spanish", 0x1F, "Verbs" becomes "Spanish::Verbs", the same form the JSON layout
                // stores, so later code sees one kind of name.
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
    // The text is copied out of the row, since the statement that read it ends with the block
    // while `json` is still to be bound to two others.
    std::string json;
    {
        auto statement = collection.prepare("SELECT decks FROM col ORDER BY id LIMIT 1");
        if (!collection.step(statement.get())) damaged(collection.name() + " is not an Anki collection (no decks)");
        json = collection.utf8(statement.get(), 0, "the deck list");
    }
    check_json(collection, json, "the deck list");
    // For an array, json_each would give positions as keys, and those would pass for deck ids; the
    // type test yields no rows instead, and so no decks.
    auto statement = collection.prepare(
        "SELECT key, json_extract(value, '$.name') FROM json_each(?1) WHERE json_type(?1) = 'object'");
    sqlite3_bind_text(statement.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
    while (collection.step(statement.get())) {
        const std::string key = collection.text(statement.get(), 0, "a deck's id");
        std::int64_t id = 0;
        // Both tests are needed: "12x" parses as 12 without an error but stops before the end,
        // while an empty key or one too large for 64 bits gives an error.
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (error != std::errc() || end != key.data() + key.size()) damaged(collection.name() + ": a deck's id is not a number");
        decks[id] = collection.utf8(statement.get(), 1, "a deck's name");
    }
    return decks;
}

// The fields a note is split into: 0x1F between them.
std::vector<std::string> split_fields(const std::string& fields) {
    // The result has at least one element: an empty text gives one empty field, and "a" followed
    // by 0x1F gives "a" and "". Empty fields are kept because a field's position ties it to its
    // name in the note type.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = fields.find('\x1F', start);
        out.push_back(fields.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

// Both layouts are compared with these two values: fields 1 and 9 of the config in the tables,
// `type` and `originalStockKind` in the JSON.
constexpr std::uint64_t kClozeKind = 1;
constexpr std::uint64_t kImageOcclusionStock = 6;

// A second way to know such a type, for when no stock kind is recorded. It tests the start of the
// name without regard to ASCII case: "Image Occlusion 2" matches, "My image occlusion" does not.
bool named_image_occlusion(const std::string& name) { return text::ascii_lower(name).starts_with("image occlusion"); }

CardTemplate parse_card_template(std::string name, std::string_view front, std::string_view back) {
    return {std::move(name), parse_template(front), parse_template(back)};
}

// Since schema 15 note types have tables of their own: notetypes (its kind
// in the config, a protocol buffer), fields and templates (each side's text
// in the config); older collections keep them as JSON in `col`.
std::vector<NoteType> read_note_types(Collection& collection) {
    std::vector<NoteType> types;
    if (collection.object_type("notetypes") == "table") {
        // Maps a note type's id to its position in `types`. Positions stay right while the vector
        // grows, where pointers to its elements would not.
        std::map<std::int64_t, std::size_t> index;
        auto statement = collection.prepare("SELECT id, name, config FROM notetypes ORDER BY id");
        while (collection.step(statement.get())) {
            NoteType type;
            type.id = collection.integer(statement.get(), 0, "a note type's id");
            type.name = collection.utf8(statement.get(), 1, "a note type's name");
            const std::string config = collection.text(statement.get(), 2, "a note type's config");
            std::uint64_t stock = 0;
            // A field absent from a protocol buffer has its default value, so `cloze` stays false
            // and `stock` 0 without it. If a number is repeated, the last value wins.
            const bool read = for_each_proto_field(config, [&](const ProtoField& field) {
                if (field.length_delimited) return;
                if (field.number == 1) type.cloze = field.varint == kClozeKind;
                if (field.number == 9) stock = field.varint;
            });
            if (!read) damaged(collection.name() + ": the note type \"" + type.name + "\" is damaged");
            type.image_occlusion = stock == kImageOcclusionStock || named_image_occlusion(type.name);
            // Taken before the push, when the size is still the position this type is about to
            // get.
            index[type.id] = types.size();
            types.push_back(std::move(type));
        }
        if (collection.object_type("fields") == "table") {
            // The order by `ord` is what makes a name's position here equal the position of its
            // text in a note's fields.
            auto fields = collection.prepare("SELECT ntid, name FROM fields ORDER BY ntid, ord");
            while (collection.step(fields.get())) {
                const auto type = index.find(collection.integer(fields.get(), 0, "a field's note type"));
                // A field whose note type is not in the table belongs to nothing that can be
                // shown, so it is passed over and not treated as damage.
                if (type == index.end()) continue;
                types[type->second].fields.push_back(collection.utf8(fields.get(), 1, "a field's name"));
            }
        }
        if (collection.object_type("templates") == "table") {
            auto templates = collection.prepare("SELECT ntid, name, config FROM templates ORDER BY ntid, ord");
            while (collection.step(templates.get())) {
                const auto type = index.find(collection.integer(templates.get(), 0, "a card template's note type"));
                if (type == index.end()) continue;
                std::string name = collection.utf8(templates.get(), 1, "a card template's name");
                const std::string config = collection.text(templates.get(), 2, "a card template");
                // These are views into `config`, so they must be parsed before this turn of the
                // loop ends. A side absent from the config stays empty, like a missing `qfmt` or
                // `afmt` in the JSON layout.
                std::string_view front, back;
                const bool read = for_each_proto_field(config, [&](const ProtoField& field) {
                    if (!field.length_delimited) return;
                    if (field.number == 1) front = field.bytes;
                    if (field.number == 2) back = field.bytes;
                });
                if (!read || !text::decode_utf8(front) || !text::decode_utf8(back)) {
                    damaged(collection.name() + ": the card template \"" + name + "\" is damaged");
                }
                types[type->second].templates.push_back(parse_card_template(std::move(name), front, back));
            }
        }
        return types;
    }
    // Unlike missing decks, missing note types are not an error: the notes are still read, with
    // their type left at kNoNoteType.
    if (collection.object_type("col") != "table") return types;
    std::string json;
    {
        auto statement = collection.prepare("SELECT models FROM col ORDER BY id LIMIT 1");
        if (!collection.step(statement.get())) return types;
        json = collection.utf8(statement.get(), 0, "the note types");
    }
    check_json(collection, json, "the note type list");
    // Keys are text in JSON; the cast makes the order numeric, as in the table layout, so that 9
    // comes before 10.
    auto statement = collection.prepare(
        "SELECT CAST(key AS INTEGER), json_extract(value, '$.name'), json_extract(value, '$.type'), "
        "json_extract(value, '$.originalStockKind'), json_extract(value, '$.flds'), json_extract(value, '$.tmpls') "
        "FROM json_each(?1) WHERE json_type(?1) = 'object' ORDER BY 1");
    sqlite3_bind_text(statement.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
    while (collection.step(statement.get())) {
        NoteType type;
        type.id = collection.integer(statement.get(), 0, "a note type's id");
        type.name = collection.utf8(statement.get(), 1, "a note type's name");
        // SQLite gives 0 for a NULL column, so a type without this key is not cloze, and one
        // without a stock kind is judged by its name alone.
        type.cloze = sqlite3_column_int64(statement.get(), 2) == static_cast<std::int64_t>(kClozeKind);
        type.image_occlusion = sqlite3_column_int64(statement.get(), 3) == static_cast<std::int64_t>(kImageOcclusionStock) ||
                               named_image_occlusion(type.name);
        // json_extract returns an array as its JSON text and a missing key as NULL. The latter
        // becomes "[]", which gives no rows below and leaves the list empty.
        const std::string fields = sqlite3_column_type(statement.get(), 4) == SQLITE_TEXT
                                       ? collection.utf8(statement.get(), 4, "a note type's fields") : "[]";
        const std::string templates = sqlite3_column_type(statement.get(), 5) == SQLITE_TEXT
                                          ? collection.utf8(statement.get(), 5, "a note type's templates") : "[]";
        // The keys of an array are its integer positions, so ordering by them keeps the stored
        // order, with 10 after 9.
        auto names = collection.prepare(
            "SELECT json_extract(value, '$.name') FROM json_each(?1) WHERE json_type(?1) = 'array' ORDER BY key");
        sqlite3_bind_text(names.get(), 1, fields.data(), static_cast<int>(fields.size()), SQLITE_STATIC);
        while (collection.step(names.get())) type.fields.push_back(collection.utf8(names.get(), 0, "a field's name"));
        auto sides = collection.prepare(
            "SELECT json_extract(value, '$.name'), ifnull(json_extract(value, '$.qfmt'), ''), "
            "ifnull(json_extract(value, '$.afmt'), '') FROM json_each(?1) WHERE json_type(?1) = 'array' ORDER BY key");
        sqlite3_bind_text(sides.get(), 1, templates.data(), static_cast<int>(templates.size()), SQLITE_STATIC);
        while (collection.step(sides.get())) {
            type.templates.push_back(parse_card_template(collection.utf8(sides.get(), 0, "a card template's name"),
                                                         collection.utf8(sides.get(), 1, "a card template"),
                                                         collection.utf8(sides.get(), 2, "a card template")));
        }
        types.push_back(std::move(type));
    }
    return types;
}

// The notes by id, with their fields; with decks chosen, only those with
// cards there, and which cards. A card in a filtered deck counts there and in
// its home deck, as Anki's deck search finds it by either.
// With `each`, every note goes there once its last card is read, and none is kept.
std::vector<Note> read_notes(Collection& collection, const std::vector<NoteType>& types,
                             const std::optional<std::vector<std::int64_t>>& decks,
                             const std::function<void(Note&&)>& each) {
    std::map<std::int64_t, std::size_t> type_index;
    for (std::size_t i = 0; i < types.size(); ++i) type_index[types[i].id] = i;
    std::vector<Note> notes;
    // Declared before `statement`, and so destroyed after it: the list is bound without a copy,
    // and SQLite reads it for as long as the query is stepped.
    std::string ids;
    Statement statement;
    if (decks) {
        // Every card is looked at, as no index of Anki's holds a card's home
        // deck; a deck without subdecks is one comparison a card, the
        // cheapest, and only its cards' notes are fetched.
        const bool one = decks->size() == 1;
        const std::string in = one ? " = ?1" : " IN (SELECT value FROM json_each(?1))";
        // One row per card, with the note's columns repeated; the order puts a note's rows
        // together, its cards ascending. The upper bound of 65534 leaves room for ord + 1, the
        // cloze number, in 16 bits. Both uses of ?1 share a single binding.
        const std::string sql = "SELECT n.id, n.mid, n.flds, c.ord FROM cards c JOIN notes n ON n.id = c.nid "
                                "WHERE (c.did" + in + " OR (c.odid != 0 AND c.odid" + in +
                                ")) AND c.ord BETWEEN 0 AND 65534 ORDER BY n.id, c.ord";
        statement = collection.prepare(sql.c_str());
        if (one) {
            sqlite3_bind_int64(statement.get(), 1, decks->front());
        } else {
            ids = "[";
            // A size above 1 means an id already follows the bracket: decks 5 and 7 give "[5,7]".
            for (const std::int64_t id : *decks) ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
            ids += "]";
            sqlite3_bind_text(statement.get(), 1, ids.data(), static_cast<int>(ids.size()), SQLITE_STATIC);
        }
    } else {
        statement = collection.prepare("SELECT id, mid, flds FROM notes ORDER BY id");
    }
    while (collection.step(statement.get())) {
        const std::int64_t id = collection.integer(statement.get(), 0, "a note's id");
        // A further card of the note last begun. For rows (10, card 0), (10, card 1), (12, card
        // 0), the second adds card 1 to note 10, and the third begins note 12. Since cards ascend,
        // comparing with the last one is enough to drop a repeat.
        if (decks && !notes.empty() && notes.back().id == id) {
            const auto ord = collection.integer(statement.get(), 3, "a card's number");
            auto& cards = notes.back().cards;
            if (ord >= 0 && ord < 65535 && (cards.empty() || cards.back() != ord)) {
                cards.push_back(static_cast<std::uint16_t>(ord));
            }
            continue;
        }
        // Anki gives every note an id of its own; a damaged index could
        // even give them out of order.
        if (!notes.empty() && id <= notes.back().id) {
            // With decks chosen, equal ids were merged above, so only a smaller one gets here;
            // without them, an equal id is damage too.
            damaged(collection.name() + ": two notes share an id, or the notes are out of order");
        }
        Note note;
        note.id = id;
        const auto type = type_index.find(collection.integer(statement.get(), 1, "a note's type"));
        if (type != type_index.end()) note.type = type->second;
        note.fields = split_fields(collection.utf8(statement.get(), 2, "a note's field list"));
        if (decks) {
            const auto ord = collection.integer(statement.get(), 3, "a card's number");
            if (ord >= 0 && ord < 65535) note.cards.push_back(static_cast<std::uint16_t>(ord));
        }
        // A new id shows that the previous note has its last card. With `each`, `notes` therefore
        // holds at most the one note still being gathered, which the id comparisons above need.
        if (each && !notes.empty()) {
            each(std::move(notes.back()));
            notes.clear();
        }
        notes.push_back(std::move(note));
    }
    // The last note has no successor to send it on, so it goes here.
    if (each && !notes.empty()) {
        each(std::move(notes.back()));
        notes.clear();
    }
    return notes;
}

// Each deck with the decks that hold it: itself, its parent, the parent's
// parent... by index, found by name as Anki nests decks.
std::vector<std::vector<std::size_t>> decks_holding_each(const std::vector<Deck>& decks) {
    std::map<std::string, std::size_t> by_key;
    for (std::size_t i = 0; i < decks.size(); ++i) by_key.emplace(deck_name_key(decks[i].name), i);
    std::vector<std::vector<std::size_t>> holding(decks.size());
    for (std::size_t i = 0; i < decks.size(); ++i) {
        std::string key = deck_name_key(decks[i].name);
        // "Spanish::Verbs::Past" is looked up whole, then as "Spanish::Verbs", then as "Spanish".
        // A level that has no deck is skipped and the climb goes on, so a missing parent does not
        // hide the grandparent.
        while (true) {
            if (const auto found = by_key.find(key); found != by_key.end()) holding[i].push_back(found->second);
            const std::size_t level = key.rfind('\x1F');  // between a key's levels
            if (level == std::string::npos) break;
            key.erase(level);
        }
    }
    return holding;
}

// How many notes have a card in each deck itself, and in it or below: a
// card in a filtered deck counts there and in its home deck.
void count_notes(Collection& collection, std::vector<Deck>& decks) {
    std::map<std::int64_t, std::size_t> deck_index;
    for (std::size_t i = 0; i < decks.size(); ++i) deck_index[decks[i].id] = i;
    const auto holding = decks_holding_each(decks);
    // DISTINCT reduces several cards of a note in one deck to one row. The order by note is
    // required: the lists below are cleared when the id changes, so a note whose rows were
    // scattered would be counted again.
    auto statement = collection.prepare(
        "SELECT DISTINCT nid, deck FROM ("
        "SELECT c.nid AS nid, c.did AS deck FROM cards c JOIN notes n ON n.id = c.nid UNION ALL "
        "SELECT c.nid, c.odid FROM cards c JOIN notes n ON n.id = c.nid WHERE c.odid != 0 AND c.odid != c.did) "
        "ORDER BY 1");
    // A note's cards come together: each deck holding one of them counts the note once.
    std::int64_t note = 0;
    std::vector<std::size_t> counted;
    const auto count_once = [&](std::size_t deck, std::size_t Deck::*count) {
        if (std::find(counted.begin(), counted.end(), deck) != counted.end()) return;
        counted.push_back(deck);
        ++(decks[deck].*count);
    };
    // Kept apart from `counted`, as the two totals differ. A note with cards in "Spanish::Verbs"
    // and "Spanish::Nouns" adds 1 to `notes` of each, but just 1 to `with_subdecks` of "Spanish",
    // and nothing to that deck's own `notes`.
    std::vector<std::size_t> own;
    while (collection.step(statement.get())) {
        const std::int64_t id = collection.integer(statement.get(), 0, "a card's note");
        if (id != note) {
            note = id;
            counted.clear();
            own.clear();
        }
        const auto deck = deck_index.find(collection.integer(statement.get(), 1, "a card's deck"));
        // Cards whose deck is not in the list add to no total.
        if (deck == deck_index.end()) continue;
        if (std::find(own.begin(), own.end(), deck->second) == own.end()) {
            own.push_back(deck->second);
            ++decks[deck->second].notes;
        }
        for (const std::size_t above : holding[deck->second]) count_once(above, &Deck::with_subdecks);
    }
}

}  // namespace

Package read_notes_and_decks(Collection& collection, const PackageQuery& query) {
    Package package;
    package.collection = collection.name();
    for (const char* table : {"notes", "cards"}) {
        if (collection.object_type(table) != "table") {
            damaged(collection.name() + " is not an Anki collection (no " + table + " table)");
        }
    }
    for (const auto& [id, name] : read_decks(collection)) package.decks.push_back({id, name});
    // Has to come before counting and choosing: both work with positions in this vector, and
    // package.chosen hands such positions to the caller.
    std::sort(package.decks.begin(), package.decks.end(),
              [](const Deck& a, const Deck& b) { return a.name < b.name; });
    if (query.count_notes) count_notes(collection, package.decks);
    package.note_types = read_note_types(collection);

    // Without a value, notes are read whatever their decks; with one, only those with cards in the
    // decks listed.
    std::optional<std::vector<std::int64_t>> deck_ids;
    if (query.deck) {
        package.chosen = decks_named(package.decks, *query.deck);
        // The decks and note types are already filled in, so a caller can still list them or
        // suggest a near name.
        if (package.chosen.empty()) return package;
        deck_ids.emplace();
        for (const std::size_t i : package.chosen) deck_ids->push_back(package.decks[i].id);
    }
    // Left empty without a callback, which read_notes takes as the sign to keep the notes. The
    // callback sees the package with its decks, note types and chosen decks, but with `notes`
    // still empty, as that is assigned only after the reading ends.
    std::function<void(Note&&)> each;
    if (query.each_note) each = [&](Note&& note) { query.each_note(package, std::move(note)); };
    package.notes = read_notes(collection, package.note_types, deck_ids, each);
    return package;
}

}  // namespace quizdeck::anki
