#include "cli/package_input.h"

#include <algorithm>
#include <filesystem>

#include "cli/card_source.h"
#include "cli/problem_message.h"
#include "cli/standard_output.h"
#include "core/card_set_body.h"
#include "import/anki/package.h"
#include "import/anki/deck_names.h"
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
    }
    return "not an Anki package";
}

std::optional<anki::Package> open_package(const std::string& path, const std::string& shown,
                                          const std::string* bytes, const anki::PackageQuery& query, std::FILE* err) {
    try {
        return bytes ? anki::read_package(*bytes, query) : anki::read_package_file(path, query);
    } catch (const anki::PackageError& e) {
        print(err, shown + ": " + describe(e));
        return std::nullopt;
    }
}

// A --deck name the package has no deck for, with the deck meant when one is near.
void no_such_deck(const anki::Package& package, const std::string& name, const std::string& shown, std::FILE* err) {
    std::string message = shown + ": no deck named \"" + terminal_safe(name) + "\"";
    if (const auto nearest = anki::nearest_deck_name(package.decks, name)) {
        message += "; did you mean \"" + terminal_safe(*nearest) + "\"?";
    }
    print(err, message + " (\"::\" between levels, in any case); quizdeck check --list-decks " + shown +
                   " lists them");
}

// One warning for each kind of note that gave no card.
void warn_skipped(const anki::PackageCards& found, const std::string& shown, std::FILE* err) {
    const auto warn = [&](std::size_t count, const std::string& why) {
        if (count) print(err, shown + ": warning: " + plural(count, "note", "notes") + " skipped: " + why);
    };
    warn(found.one_field, "a note type of one field gives no answer");
    warn(found.empty, "the fields its card shows are empty");
    warn(found.media_only, "a side held only sounds or images, which cannot go on the calculator");
    std::string types;
    for (const auto& type : found.image_occlusion_types) types += (types.empty() ? "\"" : ", \"") + terminal_safe(type) + "\"";
    warn(found.image_occlusion, "Image Occlusion (note type " + types + ") asks about parts of a picture, "
                                "which the calculator cannot show");
    std::string missing;
    for (const auto& field : found.missing_fields) missing += (missing.empty() ? "\"" : " or \"") + terminal_safe(field) + "\"";
    warn(found.no_such_field, "the note type has no field " + missing + ", which --fields names");
}

}  // namespace

const bool kReadsAnkiPackages = true;

bool looks_like_package(std::string_view bytes) { return anki::looks_like_zip(bytes); }

bool is_package_path(const std::string& path) {
    const std::string extension = text::ascii_lower(std::filesystem::path(path).extension().string());
    return extension == ".apkg" || extension == ".colpkg";
}

std::optional<ImportedCards> read_package_cards(const std::string& path, const std::string& shown,
                                                const std::string* bytes, const PackageChoice& choice,
                                                const ImportOptions& options, std::FILE* err) {
    // Every note is read without a deck; counting them by deck is cheap then.
    const auto package = open_package(path, shown, bytes, {choice.deck, !choice.deck}, err);
    if (!package) return std::nullopt;
    if (choice.deck && package->chosen.empty()) {
        no_such_deck(*package, *choice.deck, shown, err);
        return std::nullopt;
    }
    anki::CardChoice cards;
    cards.all_cards = choice.all_cards;
    if (choice.fields) {
        cards.question_field = choice.fields->first;
        cards.answer_field = choice.fields->second;
    }
    anki::PackageCards found = anki::import_package(*package, cards, options);
    ImportedCards& imported = found.imported;
    const std::string where =
        choice.deck ? "deck \"" + terminal_safe(package->decks[package->chosen.front()].name) + "\"" : "the package";

    warn_skipped(found, shown, err);
    if (imported.card_count == 0) {
        if (found.notes == 0) {
            print(err, shown + ": no cards: " + where + " holds no notes");
        } else {
            print(err, shown + ": no cards: no note of " + where + " gives a card with a question and an answer");
        }
        return std::nullopt;
    }
    const auto holding = std::count_if(package->decks.begin(), package->decks.end(),
                                       [](const anki::Deck& d) { return d.notes > 0; });
    const std::string hint =
        !choice.deck && holding > 1 ? ", or pick one deck with --deck NAME (--list-decks lists them)" : "";
    if (!report_problems(shown, imported, ProblemPlace::Note, err, hint)) return std::nullopt;
    return std::move(imported);
}

bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err) {
    const auto package = open_package(path, shown, bytes, {std::nullopt, true}, err);
    if (!package) return false;
    for (const auto& deck : package->decks) {
        if (deck.notes == 0) continue;
        // A name is the package's text: escape sequences in it must not reach the terminal.
        print(out, std::to_string(deck.notes) + "\t" + terminal_safe(deck.name));
    }
    return true;
}

}  // namespace quizdeck
