/*
 * Reads an Anki package, from a path or from bytes already in memory, for its cards or for its
 * list of decks. Both ways go through open_package, which reports a package that cannot be read
 * and returns nothing. For cards, the notes are turned into cards while the package is being read;
 * the result is then checked for a missing deck, for having no cards and for problems in them, and
 * a failed check ends the import with a message on `err`.
 */
#include "cli/package_input.h"

#include <algorithm>
#include <filesystem>

#include "cli/card_source.h"
#include "cli/standard_output.h"
#include "core/card_set_body.h"
#include "import/anki/package.h"
#include "import/anki/deck_names.h"
#include "import/anki/package_cards.h"
#include "import/input_file.h"
#include "import/package_message.h"
#include "import/problem_message.h"

namespace quizdeck {
namespace {

std::optional<anki::Package> open_package(const std::string& path, const std::string& shown,
                                          const std::string* bytes, const anki::PackageQuery& query, std::FILE* err) {
    try {
        // When `bytes` is given it is used and the path is not read; null means read the path.
        return bytes ? anki::read_package(*bytes, query) : anki::read_package_file(path, query);
    } catch (const anki::PackageError& e) {
        print(err, shown + ": " + describe(e));
        return std::nullopt;
    }
}

// A --deck name the package has no deck for, with the deck meant when one is near.
void no_such_deck(const anki::Package& package, const std::string& name, const std::string& shown, std::FILE* err) {
    std::string message = shown + ": no deck named \"" + terminal_safe(name) + "\"";
    // Without a near name the message goes straight on to how decks are written and listed.
    if (const auto nearest = anki::nearest_deck_name(package.decks, name)) {
        message += "; did you mean \"" + terminal_safe(*nearest) + "\"?";
    }
    print(err, message + " (\"::\" between levels, in any case); quizdeck check --list-decks " + shown +
                   " lists them");
}


}  // namespace

bool looks_like_package(std::string_view bytes) { return anki::looks_like_zip(bytes); }

bool is_package_path(const std::string& path) { return names_anki_package(path); }

std::optional<ImportedCards> read_package_cards(const std::string& path, const std::string& shown,
                                                const std::string* bytes, const PackageChoice& choice,
                                                const ImportOptions& options, std::FILE* err) {
    anki::CardChoice cards;
    cards.all_cards = choice.all_cards;
    cards.fields = options.fields;
    // Each note becomes its cards as it is read, and only those are kept.
    anki::PackageCardMaker maker(cards, options);
    // Every note is read without a deck; counting them by deck is cheap then.
    anki::PackageQuery query{choice.deck, !choice.deck,
                             [&maker](const anki::Package& read, anki::Note&& note) { maker.add(read, note); }};
    // The query's callback fills `maker` by reference during this call, so the maker must outlive
    // it and finish() has to wait until it returns.
    const auto package = open_package(path, shown, bytes, query, err);
    if (!package) return std::nullopt;
    // Must come before `where` is built below, which takes the first chosen deck and needs one to
    // exist.
    if (choice.deck && package->chosen.empty()) {
        no_such_deck(*package, *choice.deck, shown, err);
        return std::nullopt;
    }
    anki::PackageCards found = maker.finish();
    ImportedCards& imported = found.imported;
    const std::string where =
        choice.deck ? "deck \"" + terminal_safe(package->decks[package->chosen.front()].name) + "\"" : "the package";

    // Printed before the check for no cards, so the user learns of skipped notes even when nothing
    // is left to import.
    for (const std::string& warning : skipped_notes_warnings(found)) print(err, shown + ": " + terminal_safe(warning));
    if (const auto reason = no_cards_reason(found, where)) {
        print(err, shown + ": " + *reason);
        return std::nullopt;
    }
    // Counts decks that hold notes, since picking one helps only if there are several: note counts
    // of 0 and 40 give 1 and no hint, 12 and 40 give 2 and the hint.
    const auto holding = std::count_if(package->decks.begin(), package->decks.end(),
                                       [](const anki::Deck& d) { return d.notes > 0; });
    const std::string hint =
        !choice.deck && holding > 1 ? ", or pick one deck with --deck NAME (--list-decks lists them)" : "";
    if (!report_problems(shown, imported, ProblemPlace::Note, err, hint)) return std::nullopt;
    // `imported` refers into `found`, so the cards are moved out explicitly; a plain return would
    // copy them.
    return std::move(imported);
}

bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err) {
    // No deck is chosen and no callback given: the notes are only counted by deck, and no cards
    // are made.
    const auto package = open_package(path, shown, bytes, {std::nullopt, true}, err);
    if (!package) return false;
    for (const auto& deck : package->decks) {
        if (deck.notes == 0) continue;
        // A name is the package's text: escape sequences in it must not reach the terminal.
        print(out, std::to_string(deck.notes) + "\t" + terminal_safe(deck.name));
    }
    // True means the package could be read, even if no deck had notes and nothing was printed.
    return true;
}

}  // namespace quizdeck
