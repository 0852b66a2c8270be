#include "cli/deck_places.h"

#include "import/input_file.h"
#include "platform/native_path.h"
#include "text/case_fold.h"
#include "text/nfc.h"
#include "text/utf8.h"

namespace quizdeck {
namespace {

// A name as a folder that ignores case compares it: the accents composed
// one way, then folded (a disk that takes "É" as "é" takes "E\u0301" as well).
std::string case_blind_name(const std::string& name) {
    const auto text = text::decode_utf8(name);
    if (!text) return name;
    return text::encode_utf8(text::case_fold(text::nfc(*text)));
}

}  // namespace

DeckPlaces::Seen DeckPlaces::look_at(const std::string& output) {
    const auto path = platform::path_from_utf8(output);
    Seen seen;
    seen.file = platform::file_identity(path);
    const auto folder_path = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    auto [it, added] = folders_.try_emplace(folder_path.native());
    Folder& folder = it->second;
    if (added) {
        folder.id = platform::file_identity(folder_path);
        folder.ignores_case = folder.id && ignores_case_(folder_path);
    }
    if (folder.id) {
        const std::string name = platform::utf8_from_path(path.filename());
        seen.place = {DeckPlace::By::NameInFolder, *folder.id, folder.ignores_case ? case_blind_name(name) : name};
        return seen;
    }
    // A folder that cannot be looked at: the write will say why; until then
    // the path itself tells the place.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    seen.place = {DeckPlace::By::Path, {}, platform::utf8_from_path(error ? path : absolute.lexically_normal())};
    return seen;
}

std::optional<std::size_t> DeckClashes::Owners::find(const DeckPlaces::Seen& seen) const {
    if (seen.file) {
        if (const auto found = by_file.find(*seen.file); found != by_file.end()) return found->second;
    }
    if (const auto found = by_place.find(seen.place); found != by_place.end()) return found->second;
    return std::nullopt;
}

void DeckClashes::Owners::add(const DeckPlaces::Seen& seen, std::size_t owner) {
    if (seen.file) by_file.emplace(*seen.file, owner);
    by_place.emplace(seen.place, owner);
}

std::optional<std::size_t> DeckClashes::input_replaced(const DeckPlaces::Seen& seen) {
    // A deck not there yet replaces no input: its name is another file's only
    // where the folder ignores case, and then the input is there by that name.
    if (!seen.file) return std::nullopt;
    if (!input_files_) {
        input_files_.emplace();
        for (std::size_t i = 0; i < inputs_.size(); ++i) {
            if (inputs_[i] == kStandardStream) {
                if (const auto id = platform::standard_input_identity()) input_files_->by_file.emplace(*id, i);
                continue;
            }
            const auto input = places_.look_at(inputs_[i]);
            if (input.file) input_files_->add(input, i);
        }
    }
    return input_files_->find(seen);
}

std::optional<std::size_t> DeckClashes::deck_met_before(const DeckPlaces::Seen& seen, std::size_t deck) {
    if (const auto owner = decks_.find(seen)) return owner;
    decks_.add(seen, deck);
    return std::nullopt;
}

}  // namespace quizdeck
