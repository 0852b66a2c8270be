#include "cli/package_input.h"

#include <algorithm>
#include <filesystem>

#include "cli/card_source.h"
#include "cli/standard_output.h"
#include "core/card_set_body.h"
#include "import/anki/package.h"
#include "import/anki/package_cards.h"
#include "import/input_file.h"
#include "import/package_message.h"
#include "import/problem_message.h"

namespace quizdeck {
namespace {

std::optional<anki::Package> open_package(const std::string& path, const std::string& shown,
                                          const std::string* bytes, std::FILE* err) {
    try {
        return bytes ? anki::read_package(*bytes) : anki::read_package_file(path);
    } catch (const anki::PackageError& e) {
        print(err, shown + ": " + describe(e));
        return std::nullopt;
    }
}

// A deck name, as typed in --deck: the package's names in the message when
// it is not there.
std::optional<std::size_t> chosen_deck(const anki::Package& package, const std::string& name,
                                       const std::string& shown, std::FILE* err) {
    if (const auto index = anki::find_deck(package, name)) {
        if (package.decks[*index].notes > 0) return index;
        std::string message = shown + ": deck \"" + terminal_safe(name) + "\" holds no notes of its own";
        std::vector<std::string> below;
        for (const auto& deck : package.decks) {
            if (deck.notes > 0 && deck.name.starts_with(name + "::")) below.push_back(deck.name);
        }
        if (!below.empty()) {
            message += "; pick one of its subdecks:";
            for (const auto& deck : below) message += " \"" + terminal_safe(deck) + "\"";
        }
        print(err, message);
        return std::nullopt;
    }
    print(err, shown + ": no deck named \"" + terminal_safe(name) + "\" (names are matched exactly, \"::\" between levels); " +
                   "quizdeck check --list-decks " + shown + " lists them");
    return std::nullopt;
}

}  // namespace

bool looks_like_package(std::string_view bytes) { return anki::looks_like_zip(bytes); }

bool is_package_path(const std::string& path) { return names_anki_package(path); }

std::optional<ImportedCards> read_package_cards(const std::string& path, const std::string& shown,
                                                const std::string* bytes, const std::optional<std::string>& deck_name,
                                                const ImportOptions& options, std::FILE* err) {
    const auto package = open_package(path, shown, bytes, err);
    if (!package) return std::nullopt;
    std::optional<std::size_t> deck;
    if (deck_name) {
        deck = chosen_deck(*package, *deck_name, shown, err);
        if (!deck) return std::nullopt;
    }
    anki::PackageCards found = anki::import_package(*package, deck, options);
    ImportedCards& imported = found.imported;
    const std::string where = deck_name ? "deck \"" + terminal_safe(*deck_name) + "\"" : "the package";

    for (const std::string& warning : skipped_notes_warnings(found)) print(err, shown + ": " + warning);
    if (const auto reason = no_cards_reason(found, where)) {
        print(err, shown + ": " + *reason);
        return std::nullopt;
    }
    const auto holding = std::count_if(package->decks.begin(), package->decks.end(),
                                       [](const anki::Deck& d) { return d.notes > 0; });
    const std::string hint =
        !deck_name && holding > 1 ? ", or pick one deck with --deck NAME (--list-decks lists them)" : "";
    if (!report_problems(shown, imported, ProblemPlace::Note, err, hint)) return std::nullopt;
    return std::move(imported);
}

bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err) {
    const auto package = open_package(path, shown, bytes, err);
    if (!package) return false;
    for (const auto& deck : package->decks) {
        if (deck.notes == 0) continue;
        // A name is the package's text: escape sequences in it must not reach the terminal.
        print(out, std::to_string(deck.notes) + "\t" + terminal_safe(deck.name));
    }
    return true;
}

}  // namespace quizdeck
