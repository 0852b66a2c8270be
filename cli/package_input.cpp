#include "cli/package_input.h"

#include <algorithm>
#include <filesystem>

#include "cli/card_source.h"
#include "cli/problem_message.h"
#include "cli/standard_output.h"
#include "core/card_set_body.h"
#include "import/anki/package.h"
#include "import/anki/package_cards.h"
#include "text/ascii.h"

namespace quizdeck {
namespace {

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string describe(const anki::PackageError& e) {
    using anki::PackageFault;
    switch (e.fault()) {
    case PackageFault::NotZip:
        return "not an Anki package: the file is not a zip (Anki's File > Export writes .apkg and .colpkg as zips)";
    case PackageFault::NotPackage:
        return "a zip, but not an Anki package: it holds no collection.anki21b, collection.anki21 or "
               "collection.anki2";
    case PackageFault::NewerFormat:
        return "an Anki package of a newer format (version " + std::to_string(e.version()) +
               ") than quizdeck reads (versions 1 to " + std::to_string(anki::kNewestPackageVersion) +
               "): export it again with \"Support older Anki versions\" ticked";
    case PackageFault::Damaged:
        return "the package is damaged or truncated: " + e.detail() + "; download or export it again";
    case PackageFault::CollectionTooLarge:
        return "the collection is too large: " + e.detail() + ", the most quizdeck reads; export only the deck "
               "you need";
    case PackageFault::CannotRead:
        return "cannot read: " + e.detail();
    case PackageFault::TooDemanding:
        return "the collection asks more than quizdeck gives a package of this size: " + e.detail() +
               "; export only the deck you need";
    }
    return "not an Anki package";
}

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

const bool kReadsAnkiPackages = true;

bool looks_like_package(std::string_view bytes) { return anki::looks_like_zip(bytes); }

bool is_package_path(const std::string& path) {
    const std::string extension = text::ascii_lower(std::filesystem::path(path).extension().string());
    return extension == ".apkg" || extension == ".colpkg";
}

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

    if (found.one_field) {
        print(err, shown + ": warning: " + plural(found.one_field, "note", "notes") +
                       " skipped: a note type of one field gives no answer");
    }
    if (found.empty) {
        print(err, shown + ": warning: " + plural(found.empty, "note", "notes") + " skipped: both fields empty");
    }
    if (imported.card_count == 0) {
        if (found.notes == 0) {
            print(err, shown + ": no cards: " + where + " holds no notes");
        } else {
            print(err, shown + ": no cards: every note of " + where +
                           " is empty or has a single field; a card needs a question and an answer");
        }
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
