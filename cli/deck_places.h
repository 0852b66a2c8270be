// Where decks go, told apart by the file system's own identities, not by
// their names: two paths that reach one file (a hard link, a link, a bind
// mount, another spelling on a case-blind disk) or one name in one folder
// are one place. A call's decks share a few folders, each looked at once.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/file_identity.h"

namespace quizdeck {

// One place a deck may go, comparable with another.
struct DeckPlace {
    enum class By { File, NameInFolder, Path };
    By by = By::Path;
    platform::FileIdentity id;  // the file's (File) or its folder's (NameInFolder)
    std::string name;           // the name in that folder, or the whole path made absolute (Path)
    auto operator<=>(const DeckPlace&) const = default;
};

class DeckPlaces {
public:
    struct Seen {
        // The file there now, links followed; none when there is none yet
        // (or it may not be looked at).
        std::optional<platform::FileIdentity> file;
        DeckPlace place;
    };
    // Looks once at `output` (a path, not "-"), and at its folder the first
    // time a deck goes there.
    Seen look_at(const std::string& output);

private:
    std::map<std::filesystem::path::string_type, std::optional<platform::FileIdentity>> folders_;  // by path as given
};

}  // namespace quizdeck
