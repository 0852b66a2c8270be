// Where decks go: names compared as their folder compares them, files by
// their identity, whatever path reaches them.
#include "cli/deck_places.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/native_path.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

bool case_blind(const fs::path&) noexcept { return true; }
bool case_aware(const fs::path&) noexcept { return false; }

// A folder that takes names in any case as one (a FAT stick, a Windows disk)
// makes "French.8xp" and "FRENCH.8XP" one place while neither exists yet; a
// case-aware folder keeps them apart. Accents count composed or not.
TEST(DeckPlaces, NamesAreOnePlaceAsTheFolderComparesThem) {
    testing_support::TempFolder folder;
    // Names in UTF-8 on every system (Windows would read a char* name in its code page).
    const auto in = [&](const char* name) {
        return platform::utf8_from_path(folder.path() / platform::path_from_utf8(name));
    };
    struct Case { const char* name; bool (*ignores_case)(const fs::path&) noexcept; const char* a; const char* b;
                  bool one; } cases[] = {
        {"case-blind, in another case", case_blind, "French.8xp", "FRENCH.8XP", true},
        {"case-blind, an accent composed or not", case_blind, "Caf\xC3\xA9.8xp", "CAFE\xCC\x81.8xp", true},
        {"case-blind, other names", case_blind, "French.8xp", "French2.8xp", false},
        {"case-aware, in another case", case_aware, "French.8xp", "french.8xp", false},
        {"case-aware, the same name", case_aware, "French.8xp", "French.8xp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quizdeck::DeckPlaces places(c.ignores_case);
        quizdeck::DeckClashes clashes(places, {});
        EXPECT_FALSE(clashes.deck_met_before(places.look_at(in(c.a)), 0));
        EXPECT_EQ(clashes.deck_met_before(places.look_at(in(c.b)), 1).has_value(), c.one);
    }
}

// A second name of one file (a hard link) is that file, in any folder.
TEST(DeckPlaces, ALinkedDeckIsTheFileItNames) {
    testing_support::TempFolder folder;
    fs::create_directory(folder / "other");
    testing_support::write_bytes(folder / "w-1.8xp", {1});
    fs::create_hard_link(folder / "w-1.8xp", folder / "other" / "w-2.8xp");
    quizdeck::DeckPlaces places(case_aware);
    quizdeck::DeckClashes clashes(places, {platform::utf8_from_path(folder / "other" / "w-2.8xp")});
    const auto first = places.look_at(platform::utf8_from_path(folder / "w-1.8xp"));
    EXPECT_EQ(clashes.input_replaced(first), 0u);
    EXPECT_FALSE(clashes.deck_met_before(first, 0));
    EXPECT_EQ(clashes.deck_met_before(places.look_at(platform::utf8_from_path(folder / "other" / "w-2.8xp")), 1), 0u);
}

}  // namespace
