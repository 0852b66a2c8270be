#include "import/anki/package_cards.h"

#include <algorithm>
#include <vector>

namespace quizdeck::anki {

std::optional<std::size_t> find_deck(const Package& package, std::string_view name) {
    for (std::size_t i = 0; i < package.decks.size(); ++i) {
        if (package.decks[i].name == name) return i;
    }
    return std::nullopt;
}

PackageCards import_package(const Package& package, std::optional<std::size_t> deck, const ImportOptions& options) {
    PackageCards out;
    std::vector<HtmlNote> notes;
    for (std::size_t i = 0; i < package.notes.size(); ++i) {
        const Note& note = package.notes[i];
        if (deck && std::find(note.decks.begin(), note.decks.end(), *deck) == note.decks.end()) continue;
        ++out.notes;
        if (note.field_count < 2) {
            ++out.one_field;
            continue;
        }
        notes.push_back({i + 1, note.first, note.second});
    }
    out.imported = import_html_notes(notes, options);
    // Past the most cards asked for, sides are only counted, not converted.
    if (out.imported.card_count <= options.max_cards) out.empty = notes.size() - out.imported.card_count;
    return out;
}

}  // namespace quizdeck::anki
