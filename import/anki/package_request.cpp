// The package reader's side of the opener: a request read note by note into
// cards, the decks counted, every failure but running out of memory
// returned as data.
#include "import/anki/package_request.h"

#include "import/anki/deck_names.h"
#include "import/anki/package.h"
#include "import/anki/package_cards.h"

namespace quizdeck::anki {

PackageRead read_package_request(const PackageRequest& request) {
    PackageRead read;
    CardChoice choice;
    choice.all_cards = request.all_cards;
    choice.fields = request.options.fields;
    // Each note becomes its cards as it is read, and only those are kept.
    PackageCardMaker maker(choice, request.options);
    // Every note is read without a deck; counting them by deck is cheap then.
    PackageQuery query{request.deck, !request.deck || !request.cards, {}};
    if (request.cards) query.each_note = [&maker](const Package& package, Note&& note) { maker.add(package, note); };
    if (!request.cards) query.deck.reset();
    Package package;
    try {
        package = request.bytes ? anki::read_package(*request.bytes, query) : read_package_file(request.path, query);
    } catch (const PackageError& e) {
        read.outcome = PackageRead::Outcome::Unreadable;
        read.error = e.failure();
        return read;
    }
    for (const Deck& deck : package.decks) read.decks.push_back({deck.name, deck.notes, deck.with_subdecks});
    if (request.cards && request.deck) {
        if (package.chosen.empty()) {
            read.outcome = PackageRead::Outcome::NoSuchDeck;
            read.nearest = nearest_deck_name(package.decks, *request.deck);
            return read;
        }
        read.chosen = package.decks[package.chosen.front()].name;
    }
    if (request.cards) read.found = maker.finish();
    return read;
}

}  // namespace quizdeck::anki
