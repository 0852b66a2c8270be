#include "cli/package_input.h"

#include <algorithm>
#include <filesystem>

#include "cli/build_command.h"
#include "cli/utf8.h"
#include "core/card_set_body.h"
#include "import/anki_package.h"

namespace quizdeck {
namespace {

void print(std::FILE* stream, const std::string& line) {
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
}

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
        std::string message = shown + ": deck \"" + name + "\" holds no notes of its own";
        std::vector<std::string> below;
        for (const auto& deck : package.decks) {
            if (deck.notes > 0 && deck.name.starts_with(name + "::")) below.push_back(deck.name);
        }
        if (!below.empty()) {
            message += "; pick one of its subdecks:";
            for (const auto& deck : below) message += " \"" + deck + "\"";
        }
        print(err, message);
        return std::nullopt;
    }
    print(err, shown + ": no deck named \"" + name + "\" (names are matched exactly, \"::\" between levels); " +
                   "quizdeck check --list-decks " + shown + " lists them");
    return std::nullopt;
}

}  // namespace

bool is_package_path(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == ".apkg" || extension == ".colpkg";
}

std::optional<std::vector<Card>> read_package_cards(const std::string& path, const std::string& shown,
                                                    const std::string* bytes, const PackageOptions& options,
                                                    std::FILE* err) {
    const auto package = open_package(path, shown, bytes, err);
    if (!package) return std::nullopt;
    std::optional<std::size_t> deck;
    if (options.deck) {
        deck = chosen_deck(*package, *options.deck, shown, err);
        if (!deck) return std::nullopt;
    }
    const anki::PackageCards found = anki::package_cards(*package, deck);
    const std::string where = options.deck ? "deck \"" + *options.deck + "\"" : "the package";

    if (found.one_field) {
        print(err, shown + ": warning: " + plural(found.one_field, "note", "notes") +
                       " skipped: a note type of one field gives no answer");
    }
    if (found.empty) {
        print(err, shown + ": warning: " + plural(found.empty, "note", "notes") + " skipped: both fields empty");
    }
    if (found.cards.empty()) {
        if (found.notes == 0) {
            print(err, shown + ": no cards: " + where + " holds no notes");
        } else {
            print(err, shown + ": no cards: every note of " + where +
                           " is empty or has a single field; a card needs a question and an answer");
        }
        return std::nullopt;
    }
    if (found.cards.size() > static_cast<std::size_t>(core::kMaxCards) && !options.split) {
        std::string message = shown + ": " + std::to_string(found.cards.size()) + " cards, more than the " +
                              std::to_string(core::kMaxCards) +
                              " a deck holds: give --split to write several decks";
        if (package->decks.size() > 1 && !options.deck) {
            message += ", or pick one deck with --deck NAME (--list-decks lists them)";
        }
        print(err, message);
        return std::nullopt;
    }

    std::vector<Card> cards;
    std::vector<InputProblem> problems;
    for (const auto& card : found.cards) {
        const auto question = decode_utf8(card.question);
        const auto answer = decode_utf8(card.answer);
        // The reader hands over UTF-8 only; anything else is a fault here.
        if (!question || !answer) continue;
        auto q = side_to_windows1252(*question, card.note, Side::Question, problems);
        auto a = side_to_windows1252(*answer, card.note, Side::Answer, problems);
        if (q && a) cards.push_back({std::move(*q), std::move(*a)});
    }
    if (!problems.empty()) {
        const std::size_t listed = std::min(problems.size(), kMaxProblemsListed);
        for (std::size_t i = 0; i < listed; ++i) {
            print(err, shown + ": note " + std::to_string(problems[i].line) + ": " + describe(problems[i]));
        }
        if (listed < problems.size()) {
            print(err, shown + ": " + std::to_string(problems.size() - listed) + " more problems not listed");
        }
        return std::nullopt;
    }
    if (found.joined) {
        print(err, shown + ": warning: " + plural(found.joined, "side", "sides") +
                       " held line breaks, each now one space: the calculator shows a side on one line");
    }
    if (found.media) {
        print(err, shown + ": warning: " + plural(found.media, "note", "notes") +
                       " held images or sounds, left out: media cannot go on the calculator");
    }
    return cards;
}

bool list_package_decks(const std::string& path, const std::string& shown, const std::string* bytes,
                        std::FILE* out, std::FILE* err) {
    const auto package = open_package(path, shown, bytes, err);
    if (!package) return false;
    for (const auto& deck : package->decks) {
        if (deck.notes == 0) continue;
        print(out, std::to_string(deck.notes) + "\t" + deck.name);
    }
    return true;
}

}  // namespace quizdeck
