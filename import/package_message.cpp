#include "import/package_message.h"

namespace quizdeck {
namespace {

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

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

std::vector<std::string> skipped_notes_warnings(const anki::PackageCards& found) {
    std::vector<std::string> warnings;
    if (found.one_field) {
        warnings.push_back("warning: " + plural(found.one_field, "note", "notes") +
                           " skipped: a note type of one field gives no answer");
    }
    if (found.empty) {
        warnings.push_back("warning: " + plural(found.empty, "note", "notes") + " skipped: both fields empty");
    }
    return warnings;
}

std::optional<std::string> no_cards_reason(const anki::PackageCards& found, const std::string& where) {
    if (found.imported.card_count != 0) return std::nullopt;
    if (found.notes == 0) return "no cards: " + where + " holds no notes";
    return "no cards: every note of " + where + " is empty or has a single field; a card needs a question and an answer";
}

}  // namespace quizdeck
