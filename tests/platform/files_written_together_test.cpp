// Several decks put in place together, or none: a set whose write or rename
// fails part-way leaves every old deck as it was and no temporary file;
// another user's link in /tmp is not followed; a file is known by its
// identity, whatever path reaches it.
#include "platform/files_written_together.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <optional>

#include "platform/file_error.h"
#include "platform/file_identity.h"
#include "platform/interrupt_cleanup.h"
#include "tests/support/child_process.h"
#include "tests/support/fat_disk.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::folder_entries;
using testing_support::read_bytes;
using testing_support::write_bytes;

using Bytes = std::vector<std::uint8_t>;
const Bytes kOld = {'o', 'l', 'd'};

Bytes deck(char c) { return Bytes(3, static_cast<std::uint8_t>(c)); }

// A child's exit code for "the system would not let the test set itself up".
constexpr int kCannotSetUp = 77;

// Runs `body` in a child with a mount namespace of its own, so that the bind
// mounts it makes vanish with it; `body` returns 0 when all is as expected.
// Returns why it could not run, for the test to skip with.
std::optional<std::string> run_with_own_mounts(const std::function<int()>& body) {
    if (!testing_support::is_root()) return "needs root for a mount namespace (unshare -m)";
    const auto result = testing_support::run_in_child({}, [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return kCannotSetUp;
        }
        return body();
    });
    if (!result.ran) return result.reason;
    if (result.exit_code == kCannotSetUp) return "this system allows no mount namespace or bind mount here";
    EXPECT_EQ(result.exit_code, 0);
    return std::nullopt;
}

class FilesWrittenTogether : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
};

TEST_F(FilesWrittenTogether, NewAndOldFilesAreAllPutInPlaceWithTheirPermissions) {
    fs::create_directory(folder_ / "other");
    write_bytes(folder_ / "old.8xp", kOld);
    fs::permissions(folder_ / "old.8xp", fs::perms(0640));
    const mode_t mask = ::umask(077);
    {
        platform::FilesWrittenTogether files(platform::Durability::Flush);
        files.add(folder_ / "old.8xp", deck('a'));
        files.add(folder_ / "new.8xp", deck('b'));
        files.add(folder_ / "other" / "new.8xp", deck('c'));
        files.commit();
    }
    ::umask(mask);
    EXPECT_EQ(read_bytes(folder_ / "old.8xp"), deck('a'));
    EXPECT_EQ(read_bytes(folder_ / "new.8xp"), deck('b'));
    EXPECT_EQ(read_bytes(folder_ / "other" / "new.8xp"), deck('c'));
    EXPECT_EQ(fs::status(folder_ / "old.8xp").permissions(), fs::perms(0640));  // the old deck's
    EXPECT_EQ(fs::status(folder_ / "new.8xp").permissions(), fs::perms(0600));  // what the umask allows
    EXPECT_EQ(folder_entries(folder_.path()), (std::vector<std::string>{"new.8xp", "old.8xp", "other"}));
    EXPECT_EQ(folder_entries(folder_ / "other"), std::vector<std::string>{"new.8xp"});
}

TEST_F(FilesWrittenTogether, ASetNeverCommittedLeavesNothing) {
    write_bytes(folder_ / "a-1.8xp", kOld);
    fs::create_directory(folder_ / "a-3.8xp");
    {
        platform::FilesWrittenTogether files;
        files.add(folder_ / "a-1.8xp", deck('1'));
        files.add(folder_ / "a-2.8xp", deck('2'));
        EXPECT_THROW(files.add(folder_ / "a-3.8xp", deck('3')), platform::NotRegularFileError);
    }
    EXPECT_EQ(read_bytes(folder_ / "a-1.8xp"), kOld);
    EXPECT_EQ(folder_entries(folder_.path()), (std::vector<std::string>{"a-1.8xp", "a-3.8xp"}));
}

// Temporary files that killed writes left are removed before a set is
// written, in each of its folders: only this tool's names, only the user's
// own regular files, and only those a minute old (a write may be running).
TEST_F(FilesWrittenTogether, OnlyTheUsersOwnStaleTemporaryFilesOfThisToolAreRemoved) {
    fs::create_directory(folder_ / "other");
    const auto stale = folder_ / ".quizdeck-w.8xp.k3x9q0.tmp";
    const auto fresh = folder_ / ".quizdeck-w.8xp.p4m2z8.tmp";                  // a write running right now
    const auto another_deck = folder_ / "other" / ".quizdeck-v.8xp.k3x9q0.tmp";  // gone too
    const auto users = folder_ / ".w.8xp.backup";                               // the user's own
    const auto unlike = folder_ / ".quizdeck-w.8xp.old.tmp";                    // not of the pattern
    const auto strangers = folder_ / ".quizdeck-w.8xp.s7r4n6.tmp";              // another user's
    const auto link = folder_ / ".quizdeck-w.8xp.l1nk00.tmp";                   // a link, not followed
    for (const auto& path : {stale, fresh, another_deck, users, unlike, strangers}) write_bytes(path, kOld);
    write_bytes(folder_ / "kept.txt", kOld);
    fs::create_symlink(folder_ / "kept.txt", link);
    if (testing_support::is_root()) {
        ASSERT_EQ(::chown(strangers.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
    }
    const struct timespec an_hour_ago[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const auto& path : {stale, another_deck, users, unlike, strangers, link}) {
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), an_hour_ago, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    platform::FilesWrittenTogether files(platform::Durability::NoFlush);
    files.add(folder_ / "w.8xp", deck('w'));
    files.add(folder_ / "other" / "v.8xp", deck('v'));
    files.commit();
    std::vector<std::string> left = {".quizdeck-w.8xp.l1nk00.tmp", ".quizdeck-w.8xp.old.tmp",
                                     ".quizdeck-w.8xp.p4m2z8.tmp", ".quizdeck-w.8xp.s7r4n6.tmp",
                                     ".w.8xp.backup", "kept.txt", "other", "w.8xp"};
    if (!testing_support::is_root()) left.erase(left.begin() + 3);  // no other user to give it to: the user's own
    EXPECT_EQ(folder_entries(folder_.path()), left);
    EXPECT_EQ(folder_entries(folder_ / "other"), std::vector<std::string>{"v.8xp"});
    EXPECT_EQ(read_bytes(folder_ / "kept.txt"), kOld);
}

// A folder the user may make files in but not list (mode 0300) takes its
// decks all the same, new and replaced (two replaced decks are flushed
// together, through a file of theirs: the folder itself cannot be opened).
TEST_F(FilesWrittenTogether, AFolderTheUserMayWriteButNotListTakesItsFiles) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to run as an unprivileged user";
    folder_.open_to_everybody();
    const auto drop = folder_ / "drop";
    fs::create_directory(drop);
    write_bytes(drop / "old.8xp", kOld);
    write_bytes(drop / "old2.8xp", kOld);
    for (const auto& path : {drop, drop / "old.8xp", drop / "old2.8xp"}) {
        ASSERT_EQ(::chown(path.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
    }
    fs::permissions(drop, fs::perms(0300));
    const auto result = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
        try {
            platform::FilesWrittenTogether files(platform::Durability::FlushReplaced);
            files.add(drop / "old.8xp", deck('o'));
            files.add(drop / "old2.8xp", deck('p'));
            files.add(drop / "new.8xp", deck('n'));
            files.commit();
            return 0;
        } catch (const platform::FileError&) {
            return 1;
        }
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    fs::permissions(drop, fs::perms(0700));
    EXPECT_EQ(read_bytes(drop / "old.8xp"), deck('o'));
    EXPECT_EQ(read_bytes(drop / "old2.8xp"), deck('p'));
    EXPECT_EQ(read_bytes(drop / "new.8xp"), deck('n'));
    EXPECT_EQ(folder_entries(drop), (std::vector<std::string>{"new.8xp", "old.8xp", "old2.8xp"}));
}

// A folder the user may not write into fails the set while its files are
// being written: what was written elsewhere goes, every old deck stays.
TEST_F(FilesWrittenTogether, AFailedWriteLeavesEveryOldFileAndNoTemporary) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to run as an unprivileged user";
    folder_.open_to_everybody();
    const auto mine = folder_ / "mine", locked = folder_ / "locked";
    fs::create_directories(mine);
    fs::create_directories(locked);
    write_bytes(mine / "w-1.8xp", kOld);
    write_bytes(locked / "w-2.8xp", kOld);
    for (const auto& path : {mine, mine / "w-1.8xp", locked / "w-2.8xp"}) {
        ASSERT_EQ(::chown(path.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
    }
    fs::permissions(locked, fs::perms(0755));  // root's: nobody may not make files in it
    const auto result = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
        platform::FilesWrittenTogether files(platform::Durability::FlushReplaced);
        files.add(mine / "w-1.8xp", deck('1'));
        files.add(locked / "w-2.8xp", deck('2'));
        files.add(mine / "w-3.8xp", deck('3'));
        try {
            files.commit();
        } catch (const platform::FileError& e) {
            return e.path() == locked / "w-2.8xp" ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_bytes(mine / "w-1.8xp"), kOld);
    EXPECT_EQ(read_bytes(locked / "w-2.8xp"), kOld);
    EXPECT_EQ(folder_entries(mine), std::vector<std::string>{"w-1.8xp"});
    EXPECT_EQ(folder_entries(locked), std::vector<std::string>{"w-2.8xp"});
}

// A deck that cannot be replaced although every check passed (here a file
// mounted over it, which no rename may replace): the decks already renamed
// are put back, old and new alike, as if the set had never been written.
TEST_F(FilesWrittenTogether, ARenameFailingPartWayPutsEveryOldFileBack) {
    const auto w = [&](int n) { return folder_ / ("w-" + std::to_string(n) + ".8xp"); };
    write_bytes(w(1), kOld);
    write_bytes(w(2), kOld);
    write_bytes(w(4), kOld);
    write_bytes(folder_ / "cover", kOld);
    if (const auto why_not = run_with_own_mounts([&] {
        if (::mount((folder_ / "cover").c_str(), w(2).c_str(), nullptr, MS_BIND, nullptr) != 0) return kCannotSetUp;
        platform::FilesWrittenTogether files(platform::Durability::NoFlush);
        for (int n = 1; n <= 4; ++n) files.add(w(n), deck(static_cast<char>('0' + n)));
        try {
            files.commit();
            return 1;
        } catch (const platform::FileError& e) {
            if (e.path() != w(2)) return 2;
        }
        if (read_bytes(w(1)) != kOld || read_bytes(w(4)) != kOld || fs::exists(w(3))) return 3;
        ::umount(w(2).c_str());
        return folder_entries(folder_.path()) == std::vector<std::string>{"cover", "w-1.8xp", "w-2.8xp", "w-4.8xp"}
                   ? 0
                   : 4;
        })) {
        GTEST_SKIP() << *why_not;
    }
}

// Told to end while a set is being written: every temporary file of the set
// goes (not only the one being written), every old deck stays, and the
// program still ends by that signal.
TEST_F(FilesWrittenTogether, AnInterruptWhileASetIsWrittenRemovesEveryTemporaryFile) {
    const Bytes large(24u << 20, 0x5A);  // long enough to be caught writing the second
    const auto w = [&](int n) { return folder_ / ("w-" + std::to_string(n) + ".8xp"); };
    for (int n = 1; n <= 3; ++n) write_bytes(w(n), kOld);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::install_interrupt_cleanup();
        platform::FilesWrittenTogether files(platform::Durability::Flush);
        for (int n = 1; n <= 3; ++n) files.add(w(n), large);
        files.commit();
        _exit(0);
    }
    // Killed once the second temporary file exists.
    bool caught = false;
    for (int i = 0; i < 50000 && !caught; ++i) {
        caught = folder_entries(folder_.path()).size() > 4;
        if (!caught) ::usleep(100);
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(caught) << "the set was never caught being written";
    if (WIFEXITED(status)) {
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(fs::file_size(w(n)), large.size());  // the set won the race, whole
    } else {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(read_bytes(w(n)), kOld);
    }
    EXPECT_EQ(folder_entries(folder_.path()), (std::vector<std::string>{"w-1.8xp", "w-2.8xp", "w-3.8xp"}));
}

// The rule of the system's protected_symlinks: in a folder anyone may write
// into and only owners may delete from (/tmp), a link is followed only when
// it is the user's own or the folder owner's.
TEST_F(FilesWrittenTogether, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to run as an unprivileged user";
    folder_.open_to_everybody();
    const uid_t victim = testing_support::nobody_uid();
    const uid_t stranger = victim + 1000;  // any other user; no account is needed for an owner
    const auto home = folder_ / "home";
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), victim, testing_support::nobody_gid()), 0);
    struct Case { const char* name; fs::perms shared; uid_t link_owner; bool followed; } cases[] = {
        {"a stranger's link in a sticky shared folder", fs::perms(01777), stranger, false},
        {"the user's own link there", fs::perms(01777), victim, true},
        {"the folder owner's link there", fs::perms(01777), 0, true},
        {"a stranger's link in a shared folder without the sticky bit", fs::perms(0777), stranger, true},
        {"a stranger's link in a sticky folder only its owner writes", fs::perms(01755), stranger, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shared = folder_ / "shared";
        fs::remove_all(shared);
        fs::create_directory(shared);
        fs::permissions(shared, c.shared);
        write_bytes(home / "cards.txt", kOld);
        ASSERT_EQ(::chown((home / "cards.txt").c_str(), victim, testing_support::nobody_gid()), 0);
        fs::create_symlink(home / "cards.txt", shared / "w.8xp");
        ASSERT_EQ(::lchown((shared / "w.8xp").c_str(), c.link_owner, 0), 0);
        const auto result = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
            try {
                platform::FilesWrittenTogether files(platform::Durability::NoFlush);
                files.add(shared / "w.8xp", deck('x'));
                files.commit();
                return 0;
            } catch (const platform::ForeignLinkError&) {
                return 1;
            }
        });
        ASSERT_TRUE(result.ran) << result.reason;
        EXPECT_EQ(result.exit_code, c.followed ? 0 : 1);
        EXPECT_EQ(read_bytes(home / "cards.txt"), c.followed ? deck('x') : kOld);
        EXPECT_TRUE(fs::is_symlink(shared / "w.8xp"));
    }
}

// A classmate's deck in a shared sticky folder, writable by all: only its
// owner (or the folder's) may replace it there. The set is refused before
// anything is made, so no second name of the deck is left that neither the
// user nor a later call could remove.
TEST_F(FilesWrittenTogether, AnotherUsersDeckInAStickyFolderIsRefusedBeforeAnyCopy) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to run as an unprivileged user";
    folder_.open_to_everybody();
    const uid_t classmate = testing_support::nobody_uid() + 1000;
    const auto shared = folder_ / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    write_bytes(shared / "w-1.8xp", kOld);
    write_bytes(shared / "w-2.8xp", kOld);
    ASSERT_EQ(::chown((shared / "w-1.8xp").c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
    ASSERT_EQ(::chown((shared / "w-2.8xp").c_str(), classmate, 0), 0);
    fs::permissions(shared / "w-2.8xp", fs::perms(0666));
    const auto result = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
        platform::FilesWrittenTogether files(platform::Durability::NoFlush);
        files.add(shared / "w-1.8xp", deck('1'));
        try {
            files.add(shared / "w-2.8xp", deck('2'));
        } catch (const platform::FileError& e) {
            return e.path() == shared / "w-2.8xp" && e.error_number() == EPERM ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_bytes(shared / "w-1.8xp"), kOld);
    EXPECT_EQ(read_bytes(shared / "w-2.8xp"), kOld);
    EXPECT_EQ(folder_entries(shared), (std::vector<std::string>{"w-1.8xp", "w-2.8xp"}));
}

TEST(FileIdentity, OneFileHasOneIdentityWhateverPathReachesIt) {
    testing_support::TempFolder folder;
    fs::create_directories(folder / "r");
    fs::create_directories(folder / "v");
    write_bytes(folder / "r" / "c.txt", kOld);
    write_bytes(folder / "r" / "d.txt", kOld);
    fs::create_hard_link(folder / "r" / "c.txt", folder / "hard.txt");
    fs::create_symlink("r/c.txt", folder / "soft.txt");
    const auto c = platform::file_identity(folder / "r" / "c.txt");
    ASSERT_TRUE(c);
    EXPECT_EQ(platform::file_identity(folder / "hard.txt"), c);
    EXPECT_EQ(platform::file_identity(folder / "soft.txt"), c);
    EXPECT_EQ(platform::file_identity(folder / "v" / ".." / "r" / "c.txt"), c);
    EXPECT_NE(platform::file_identity(folder / "r" / "d.txt"), c);
    EXPECT_FALSE(platform::file_identity(folder / "r" / "missing.txt"));
    if (const auto why_not = run_with_own_mounts([&] {
        // mount --bind r v: v/c.txt is r/c.txt by another path.
        if (::mount((folder / "r").c_str(), (folder / "v").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return kCannotSetUp;
        }
        return platform::file_identity(folder / "v" / "c.txt") == c ? 0 : 1;
        })) {
        GTEST_SKIP() << *why_not;
    }
}

// A FAT stick takes "French.8xp" and "FRENCH.8XP" as one name; the usual
// Linux folder does not.
TEST(FolderCase, AFatStickIgnoresCaseAndAnOrdinaryFolderDoesNot) {
    testing_support::TempFolder folder;
    EXPECT_FALSE(platform::folder_ignores_case(folder.path()));
    EXPECT_FALSE(platform::folder_ignores_case(folder / "missing"));
    const testing_support::FatDisk stick;
    if (const auto why_not = stick.why_not()) GTEST_SKIP() << *why_not;
    write_bytes(stick.path() / "French.8xp", kOld);
    ASSERT_EQ(read_bytes(stick.path() / "FRENCH.8XP"), kOld);  // the disk is case-blind indeed
    EXPECT_TRUE(platform::folder_ignores_case(stick.path()));
}

}  // namespace

#endif
