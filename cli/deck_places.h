// Where decks go, and what a call's decks would overwrite. Places are told
// apart by the file system's own identities and by the way a folder compares
// names: two paths that reach one file (a hard link, a link, a bind mount)
// are one place, and so are two names that differ only in case in a folder
// that takes them as one (a FAT stick, any Windows disk), even while no file
// is there yet. A call's decks share a few folders, each looked at once.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace quizdeck {

// One name in one folder, as that folder compares names.
struct DeckPlace {
    enum class By { NameInFolder, Path };
    By by = By::Path;
    platform::FileIdentity folder;  // NameInFolder
    // The name in that folder (case-folded where the folder ignores case), or
    // the whole path made absolute (Path).
    std::string name;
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
    // `ignores_case` tells whether a folder takes names in any case as one.
    explicit DeckPlaces(bool (*ignores_case)(const std::filesystem::path&) noexcept = platform::folder_ignores_case)
        : ignores_case_(ignores_case) {}

    // Looks once at `path` (not "-"), and at its folder the first time a
    // deck goes there.
    Seen look_at(const std::string& path);

private:
    struct Folder {
        std::optional<platform::FileIdentity> id;
        bool ignores_case = false;
    };
    bool (*ignores_case_)(const std::filesystem::path&) noexcept;
    std::map<std::filesystem::path::string_type, Folder> folders_;  // by path as given
};

// What the decks of one call would overwrite, found before anything is
// written: an input of the call (by the file, whatever path reaches it), or
// a deck of the call met before (one file by two names). `inputs` are the
// call's input paths ("-": standard input); they are looked at only once a
// deck is found where a file already is: a deck not there yet replaces none.
class DeckClashes {
public:
    DeckClashes(DeckPlaces& places, std::vector<std::string> inputs) : places_(places), inputs_(std::move(inputs)) {}

    // The input (its index) the deck at `seen` would replace, or none.
    std::optional<std::size_t> input_replaced(const DeckPlaces::Seen& seen);
    // The deck met before (the number it was given) that `seen` would be the
    // same file as, or none; `seen` is then met as deck `deck`.
    std::optional<std::size_t> deck_met_before(const DeckPlaces::Seen& seen, std::size_t deck);

private:
    DeckPlaces& places_;
    std::vector<std::string> inputs_;
    struct Owners {
        std::map<platform::FileIdentity, std::size_t> by_file;
        std::map<DeckPlace, std::size_t> by_place;
        std::optional<std::size_t> find(const DeckPlaces::Seen& seen) const;
        void add(const DeckPlaces::Seen& seen, std::size_t owner);
    };
    std::optional<Owners> input_files_;  // looked at when first needed
    Owners decks_;
};

}  // namespace quizdeck
