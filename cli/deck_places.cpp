#include "cli/deck_places.h"

#include "platform/native_path.h"

namespace quizdeck {

DeckPlaces::Seen DeckPlaces::look_at(const std::string& output) {
    const auto path = platform::path_from_utf8(output);
    Seen seen;
    seen.file = platform::file_identity(path);
    if (seen.file) {
        seen.place = {DeckPlace::By::File, *seen.file, {}};
        return seen;
    }
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    auto [it, added] = folders_.try_emplace(folder.native());
    if (added) it->second = platform::file_identity(folder);
    if (it->second) {
        seen.place = {DeckPlace::By::NameInFolder, *it->second, platform::utf8_from_path(path.filename())};
        return seen;
    }
    // A folder that cannot be looked at: the write will say why; until then
    // the path itself tells the place.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    seen.place = {DeckPlace::By::Path, {}, platform::utf8_from_path(error ? path : absolute.lexically_normal())};
    return seen;
}

}  // namespace quizdeck
