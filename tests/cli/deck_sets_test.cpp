// Several decks in one call (a --split set, several inputs) are written
// together, all or none; a call whose decks would overwrite each other or
// any input, by whatever path, is refused before anything is written; a
// link another user planted in /tmp is not followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/fat_disk.h"
#endif

#include "tests/cli/in_process.h"

namespace {

using namespace cli_testing;

// Decks of one call are written together: a set is replaced whole or not at
// all, and a call whose decks would overwrite each other or its inputs is
// refused before anything is written.
class DeckSets : public InWorkFolder {
protected:
    void write_cards(const std::string& name, int count) {
        std::ofstream text(work_ / name, std::ios::binary);
        for (int i = 1; i <= count; ++i) text << "Q" << i << "\nA" << i << "\n";
    }

    testing_support::CapturedRun build_split(std::vector<std::string> inputs) {
        quizdeck::BuildRequest request;
        request.inputs = std::move(inputs);
        request.split = true;
        request.quiet = true;
        request.durability = platform::Durability::NoFlush;
        return build(request);
    }

    std::vector<std::vector<std::uint8_t>> set_of(const std::string& stem, int parts) {
        std::vector<std::vector<std::uint8_t>> decks;
        for (int n = 1; n <= parts; ++n) decks.push_back(testing_support::read_bytes(work_ / (stem + "-" + std::to_string(n) + ".8xp")));
        return decks;
    }
};

TEST_F(DeckSets, ASmallerSetWarnsOfTheDecksTheLargerOneLeft) {
    write_cards("w.txt", 1000);
    ASSERT_EQ(build_split({"w.txt"}).status, 0);
    const auto w4 = testing_support::read_bytes(work_ / "w-4.8xp");
    write_cards("w.txt", 600);
    const auto run = build_split({"w.txt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "w.txt: warning: w-4.8xp is from an earlier, larger set; delete it, or the calculator gets "
                       "old cards beside the new set\n");
    EXPECT_EQ(testing_support::read_bytes(work_ / "w-4.8xp"), w4);  // the user's to delete
}

TEST_F(DeckSets, SplitNamesOfOneInputThatAreAnothersDeckRefuseTheWholeCall) {
    fs::copy_file(kFixtures / "default.txt", work_ / "a-2.txt");
    write_cards("a.txt", 600);
    const auto run = build_split({"a-2.txt", "a.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "a.txt: its deck a-2.8xp would also be a deck of a-2.txt; build them in separate calls, "
                       "or one of them with -o\n");
    EXPECT_EQ(testing_support::folder_entries(work_.path()), (std::vector<std::string>{"a-2.txt", "a.txt"}));
}

// other.txt is default.8xp by another name (a hard link): building
// default.txt beside it would replace other.txt's cards.
TEST_F(DeckSets, ADeckThatWouldReplaceAnotherInputIsRefused) {
    fixture("default.txt");
    fs::copy_file(kFixtures / "default.txt", work_ / "default.8xp");
    fs::create_hard_link(work_ / "default.8xp", work_ / "other.txt");
    quizdeck::BuildRequest request;
    request.inputs = {"default.txt", "other.txt"};
    const auto run = build(request);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "default.txt: its deck default.8xp would replace the input other.txt; give -o OUTPUT\n"
                       "wrote other.8xp: 2 cards, calculator name OTHER\n");
    EXPECT_EQ(testing_support::read_bytes(work_ / "other.txt"), testing_support::read_bytes(kFixtures / "default.txt"));
}

// Two parts of one set that are one file: the second a link to the first.
// Written, the second part's cards would replace the first's; the call is
// refused before anything is written.
TEST_F(DeckSets, TwoPartsOfASetThatAreOneFileRefuseTheCall) {
    write_cards("w.txt", 300);
    const auto old_deck = default_deck("W");
    struct Case { const char* name; void (*link)(const fs::path&, const fs::path&); } cases[] = {
        {"a hard link", [](const fs::path& to, const fs::path& link) { fs::create_hard_link(to, link); }},
#ifndef _WIN32
        {"a symbolic link", [](const fs::path& to, const fs::path& link) { fs::create_symlink(to.filename(), link); }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(work_ / "w-2.8xp");
        testing_support::write_bytes(work_ / "w-1.8xp", old_deck);
        c.link(work_ / "w-1.8xp", work_ / "w-2.8xp");
        const auto entries = testing_support::folder_entries(work_.path());
        const auto run = build_split({"w.txt"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "w.txt: its decks w-1.8xp and w-2.8xp would be one file (one is a link to the other); "
                           "remove the link, or give -o OUTPUT\n");
        EXPECT_EQ(testing_support::read_bytes(work_ / "w-1.8xp"), old_deck);
        EXPECT_EQ(testing_support::folder_entries(work_.path()), entries);
    }
}

#ifndef _WIN32
// On a FAT stick "French.8xp" and "french.8xp" are one file: decks whose
// names differ only in case are refused before anything is written, as
// a.txt beside a.tsv is, whether the deck is there yet or not; so is a deck
// that is its own input by another spelling.
TEST_F(DeckSets, NamesThatDifferOnlyInCaseOnAFatStickAreOneDeck) {
    const testing_support::FatDisk stick;
    if (const auto why_not = stick.why_not()) GTEST_SKIP() << *why_not;
    const auto on_stick = [&](const std::string& name) { return platform::utf8_from_path(stick.path() / name); };
    // Copied by reading and writing: the FUSE disk has no copy_file_range.
    const auto cards = testing_support::read_bytes(kFixtures / "default.txt");
    testing_support::write_bytes(stick.path() / "French.txt", cards);
    testing_support::write_bytes(stick.path() / "french.tsv", testing_support::read_bytes(kFixtures / "anki.tsv"));
    const auto old_deck = default_deck("FRENCH");
    struct Case { const char* name; bool old_deck; std::vector<std::string> inputs; std::optional<std::string> output;
                  std::string told; } cases[] = {
        {"two new decks", false, {on_stick("French.txt"), on_stick("french.tsv")}, std::nullopt,
         on_stick("french.tsv") + ": would write " + on_stick("french.8xp") + " as " + on_stick("French.txt") +
             " does; build one of them on its own with -o\n"},
        {"over an old deck", true, {on_stick("French.txt"), on_stick("french.tsv")}, std::nullopt,
         on_stick("french.tsv") + ": would write " + on_stick("french.8xp") + " as " + on_stick("French.txt") +
             " does; build one of them on its own with -o\n"},
        {"its own input by another spelling", false, {on_stick("French.txt")}, on_stick("FRENCH.TXT"),
         on_stick("French.txt") + ": the deck would replace its own input; give -o OUTPUT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(stick.path() / "French.8xp");
        if (c.old_deck) testing_support::write_bytes(stick.path() / "French.8xp", old_deck);
        const auto entries = testing_support::folder_entries(stick.path());
        quizdeck::BuildRequest request = build_request(c.inputs);
        request.output = c.output;
        const auto run = build(request);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.told);
        EXPECT_EQ(testing_support::folder_entries(stick.path()), entries);
        EXPECT_EQ(testing_support::read_bytes(stick.path() / "French.txt"), cards);
        if (c.old_deck) EXPECT_EQ(testing_support::read_bytes(stick.path() / "French.8xp"), old_deck);
    }
}

// Decks of two inputs that are one file by other paths: a folder reached
// through a link (no deck there yet), an old deck with a second name. The
// call is refused before anything is read or written.
TEST_F(DeckSets, InputsWhoseDecksAreOneFileByOtherPathsAreRefusedFirst) {
    fixture("default.txt");
    fs::copy_file(kFixtures / "default.txt", work_ / "b.txt");
    fs::copy_file(kFixtures / "anki.tsv", work_ / "default.tsv");
    fs::create_directory_symlink(".", work_ / "here");
    const auto old_deck = default_deck("A");
    testing_support::write_bytes(work_ / "a.8xp", old_deck);
    fs::create_hard_link(work_ / "a.8xp", work_ / "b.8xp");
    fs::copy_file(kFixtures / "default.txt", work_ / "a.txt");
    const auto entries = testing_support::folder_entries(work_.path());
    struct Case { const char* name; std::vector<std::string> inputs; const char* told; } cases[] = {
        {"a folder through a link", {"default.txt", "here/default.tsv"},
         "here/default.tsv: would write here/default.8xp as default.txt does; build one of them on its own with -o\n"},
        {"an old deck with a second name", {"a.txt", "b.txt"},
         "b.txt: would write b.8xp as a.txt does; build one of them on its own with -o\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = build(build_request(c.inputs));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.told);
        EXPECT_EQ(testing_support::folder_entries(work_.path()), entries);
        EXPECT_EQ(testing_support::read_bytes(work_ / "a.8xp"), old_deck);
    }
}

// The trial: a 1,000-card set is rebuilt while its second deck
// cannot be replaced. Written protected (checked before anything is
// written), or with a file mounted over it (found only by the rename): the
// four old decks stay as they were, with nothing beside them.
TEST_F(DeckSets, ADeckThatCannotBeReplacedLeavesTheWholeOldSet) {
    write_cards("w.txt", 1000);
    ASSERT_EQ(build_split({"w.txt"}).status, 0);
    const auto old_set = set_of("w", 4);
    write_cards("w.txt", 1000);
    {
        std::ofstream(work_ / "w.txt", std::ios::app) << "one more\ncard\n";  // other cards, other decks
    }
    const auto entries = testing_support::folder_entries(work_.path());

    struct Case { const char* name; bool as_nobody; } cases[] = {{"write-protected", true}, {"mounted over", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!testing_support::is_root()) GTEST_SKIP() << "needs root to act as another user and to mount";
        if (c.as_nobody) {
            work_.open_to_everybody();
            for (const auto& entry : fs::directory_iterator(work_.path())) {
                ASSERT_EQ(::chown(entry.path().c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
            }
            ASSERT_EQ(::chown(work_.path().c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
            fs::permissions(work_ / "w-2.8xp", fs::perms(0444));
        }
        const auto result = testing_support::run_in_child(c.as_nobody ? testing_support::ChildOptions::as_nobody()
                                                                      : testing_support::ChildOptions{},
                                                          [&] {
            if (!c.as_nobody) {
                std::ofstream(work_ / "cover") << "x";
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount((work_ / "cover").c_str(), (work_ / "w-2.8xp").c_str(), nullptr, MS_BIND, nullptr) != 0) {
                    return 77;
                }
            }
            const auto run = build_split({"w.txt"});
            if (!c.as_nobody) {
                ::umount((work_ / "w-2.8xp").c_str());
                fs::remove(work_ / "cover");
            }
            const bool told = run.err.find("w-2.8xp: cannot write the deck: ") != std::string::npos &&
                              run.err.ends_with("quizdeck build: no deck written: the decks of one call are "
                                                "written all or none\n");
            return run.status == 1 && told ? 0 : 1;
        });
        ASSERT_TRUE(result.ran) << result.reason;
        if (result.exit_code == 77) GTEST_SKIP() << "this system allows no mount namespace or bind mount here";
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(set_of("w", 4), old_set);
        EXPECT_EQ(testing_support::folder_entries(work_.path()), entries);
    }
}

// mount --bind r v: v/c.txt is r/c.txt. Its deck, told to go to r/c.txt,
// would replace the cards; the file, not its path, tells them apart.
TEST_F(DeckSets, AnInputReachedThroughABindMountIsNeverItsOwnDeck) {
    if (!testing_support::is_root()) GTEST_SKIP() << "needs root for a mount namespace (unshare -m)";
    fs::create_directories(work_ / "r");
    fs::create_directories(work_ / "v");
    fs::copy_file(kFixtures / "default.txt", work_ / "r" / "c.txt");
    const auto cards = testing_support::read_bytes(work_ / "r" / "c.txt");
    const auto result = testing_support::run_in_child({}, [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount((work_ / "r").c_str(), (work_ / "v").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return 77;
        }
        quizdeck::BuildRequest request;
        request.inputs = {"v/c.txt"};
        request.output = "r/c.txt";
        const auto run = build(request);
        return run.status == 1 && run.err == "v/c.txt: the deck would replace its own input; give -o OUTPUT\n" ? 0 : 1;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    if (result.exit_code == 77) GTEST_SKIP() << "this system allows no mount namespace or bind mount here";
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(testing_support::read_bytes(work_ / "r" / "c.txt"), cards);
}

// Another user's link planted in /tmp under the deck's name is not followed
// into the user's own files, and the user hears why.
TEST_F(DeckSets, AnotherUsersLinkInTmpIsRefusedWithWhy) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to act as two users";
    work_.open_to_everybody();
    fs::create_directories(work_ / "shared");
    fs::permissions(work_ / "shared", fs::perms(01777));
    fs::create_directories(work_ / "home");
    fs::copy_file(kFixtures / "default.txt", work_ / "home" / "precious.txt");
    fs::copy_file(kFixtures / "default.txt", work_ / "shared" / "w.txt");
    for (const auto& path : {work_ / "home", work_ / "home" / "precious.txt", work_ / "shared" / "w.txt"}) {
        ASSERT_EQ(::chown(path.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
    }
    fs::create_symlink(work_ / "home" / "precious.txt", work_ / "shared" / "w.8xp");
    ASSERT_EQ(::lchown((work_ / "shared" / "w.8xp").c_str(), testing_support::nobody_uid() + 1000, 0), 0);
    const auto result = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
        quizdeck::BuildRequest request;
        request.inputs = {"shared/w.txt"};
        const auto run = build(request);
        return run.status == 1 && run.err == "shared/w.8xp: not followed: it is a link another user made in a folder "
                                             "others may write to (such as /tmp), so they chose which file it "
                                             "replaces; give -o a file in a folder of your own\n"
                   ? 0
                   : 1;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(testing_support::read_bytes(work_ / "home" / "precious.txt"), testing_support::read_bytes(kFixtures / "default.txt"));
}
#endif

}  // namespace
