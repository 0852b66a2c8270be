/*
 * Turns the outcome of reading an Anki package into sentences. A package that cannot be read goes
 * through describe; one that was read gives a warning for each reason its notes were skipped and,
 * when no card came out, one reason for that. The functions keep no state, so a caller may use
 * them in any order.
 */
#include "import/package_message.h"

namespace quizdeck {
namespace {

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// The detail is set into the middle of a sentence, so it must read as a phrase: for
// CollectionTooLarge it has to lead into ", the most quizdeck reads".
std::string describe(const PackageFailure& e) {
        switch (e.fault) {
    case PackageFault::NotZip:
        return "not an Anki package: the file is not a zip (Anki's File > Export writes .apkg and .colpkg as zips)";
    case PackageFault::NotPackage:
        return "a zip, but not an Anki package: it holds no collection.anki21b, collection.anki21 or "
               "collection.anki2";
    case PackageFault::NewerFormat:
        return "an Anki package of a newer format (version " + std::to_string(e.version) +
               ") than quizdeck reads (versions 1 to " + std::to_string(kNewestPackageVersion) +
               "): export it again with \"Support older Anki versions\" ticked";
    case PackageFault::Damaged:
        return "the package is damaged or truncated: " + e.detail + "; download or export it again";
    case PackageFault::CollectionTooLarge:
        return "the collection is too large: " + e.detail + ", the most quizdeck reads; export only the deck "
               "you need";
    case PackageFault::CannotRead:
        return "cannot read: " + e.detail;
    case PackageFault::TooDemanding:
        return "the collection asks more than quizdeck gives a package of this size: " + e.detail +
               "; export only the deck you need";
    }
    // Reached only by a fault value that has no case above.
    return "not an Anki package";
}

std::vector<std::string> skipped_notes_warnings(const PackageCards& found) {
    std::vector<std::string> warnings;
    // A zero count adds nothing, although its reason is built before the call; an empty list of
    // names is quoted as an empty string and dropped with it.
    const auto warn = [&](std::size_t count, const std::string& why) {
        if (count) warnings.push_back("warning: " + plural(count, "note", "notes") + " skipped: " + why);
    };
    const auto quoted = [](const std::vector<std::string>& names) {
        std::string out;
        // Two names A and B come out as "A" or "B", each in its own quotes.
        for (const auto& name : names) out += (out.empty() ? "\"" : " or \"") + name + "\"";
        return out;
    };
    warn(found.one_field, "a note type of one field gives no answer");
    warn(found.empty, "the fields its card shows are empty");
    warn(found.media_only, "a side held only sounds or images, which cannot go on the calculator");
    warn(found.image_occlusion, "Image Occlusion (note type " + quoted(found.image_occlusion_types) +
                                    ") asks about parts of a picture, which the calculator cannot show");
    warn(found.no_such_field, "the note type has no field " + quoted(found.missing_fields) + ", which --fields names");
    return warnings;
}

std::optional<std::string> no_cards_reason(const PackageCards& found, const std::string& where) {
    // Cards are checked first, so the two reasons below apply only to an empty result: no notes at
    // all, or notes of which none gave a card.
    if (found.imported.card_count != 0) return std::nullopt;
    if (found.notes == 0) return "no cards: " + where + " holds no notes";
    return "no cards: no note of " + where + " gives a card with a question and an answer";
}

}  // namespace quizdeck
