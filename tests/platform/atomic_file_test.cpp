// Putting a deck in place of a target that is not a plain old deck: a link,
// a device, a FIFO, a folder, leftovers of killed writes, and a kill while
// the deck is being written.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/interrupt_cleanup.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::folder_entries;
using testing_support::read_bytes;
using testing_support::write_bytes;

const std::vector<std::uint8_t> kDeck = {'n', 'e', 'w'};
const std::vector<std::uint8_t> kOldDeck = {'o', 'l', 'd'};

void write_deck(const fs::path& target, const std::vector<std::uint8_t>& bytes = kDeck) {
    platform::write_file_atomically(target, bytes, platform::Durability::NoFlush);
}

class AtomicFile : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
};

TEST_F(AtomicFile, ALinkKeepsPointingAtTheNewDeck) {
    fs::create_directory(folder_ / "synced");
    struct Case { const char* name; fs::path link_to; fs::path deck; } cases[] = {
        {"relative link", "elsewhere.8xp", folder_ / "elsewhere.8xp"},
        {"link into another folder", "synced/deck.8xp", folder_ / "synced" / "deck.8xp"},
        {"absolute link", folder_ / "absolute.8xp", folder_ / "absolute.8xp"},
        {"link to a link", "chained.8xp", folder_ / "synced" / "deck.8xp"},
    };
    fs::create_symlink("synced/deck.8xp", folder_ / "chained.8xp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto link = folder_ / "link.8xp";
        fs::remove(link);
        fs::create_symlink(c.link_to, link);
        write_deck(link);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.link_to);
        EXPECT_EQ(read_bytes(c.deck), kDeck);
        fs::remove(c.deck);  // next case: a link whose target does not exist yet
    }
    EXPECT_EQ(folder_entries(folder_ / "synced"), std::vector<std::string>{});  // no temporary file left
}

TEST_F(AtomicFile, ADeviceFifoOrFolderIsRefusedAndLeftAsItIs) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder");
    fs::create_symlink("fifo", folder_ / "link to fifo");
    for (const char* name : {"fifo", "folder", "link to fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(write_deck(folder_ / name), platform::NotRegularFileError);
    }
    EXPECT_EQ(fs::symlink_status(folder_ / "fifo").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
    EXPECT_EQ(folder_entries(folder_.path()), (std::vector<std::string>{"fifo", "folder", "link to fifo"}));
}

// Only names this tool makes are swept, and only when a minute old: a user's
// hidden backup of a deck is theirs to keep.
TEST_F(AtomicFile, TheSweepRemovesOnlyThisToolsStaleTemporaryFiles) {
    const auto deck = folder_ / "deck.8xp";
    const auto two_minutes_ago = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    struct Case { const char* name; bool stale; bool removed; } cases[] = {
        {".quizdeck-deck.8xp.a1B2c3.tmp", true, true},
        {".quizdeck-other.8xp.Zz9Yy8.tmp", true, true},   // any deck's of this folder
        {".quizdeck-deck.8xp.Qq7Rr6.tmp", false, false},  // a write going on right now
        {".w.8xp.backup", true, false},                   // the user's own
        {".deck.8xp.a1B2c3", true, false},                // looks like one, but is not this tool's name
        {".quizdeck-deck.8xp.a1B2c.tmp", true, false},
        {".quizdeck-deck.8xp.a1B2c3.tmp.keep", true, false},
        {"quizdeck-deck.8xp.a1B2c3.tmp", true, false},
    };
    for (const auto& c : cases) {
        write_bytes(folder_ / c.name, {'x'});
        if (c.stale) fs::last_write_time(folder_ / c.name, two_minutes_ago);
    }
    write_deck(deck);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder_ / c.name), !c.removed) << c.name;
    EXPECT_EQ(read_bytes(deck), kDeck);
}

TEST_F(AtomicFile, AStaleTemporaryFileOfAnotherUserIsLeft) {
    if (!testing_support::is_root()) GTEST_SKIP() << "needs root to give a file to another user";
    const auto theirs = folder_ / ".quizdeck-deck.8xp.a1B2c3.tmp";
    write_bytes(theirs, {'x'});
    ASSERT_EQ(::chown(theirs.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
    fs::last_write_time(theirs, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    write_deck(folder_ / "deck.8xp");
    EXPECT_TRUE(fs::exists(theirs));
}

// The program is told to end while a large deck is being written: the
// temporary file goes, the old deck stays, and the program still ends by
// that signal.
TEST_F(AtomicFile, AnInterruptMidWriteRemovesTheTemporaryFile) {
    const auto deck = folder_ / "deck.8xp";
    const std::vector<std::uint8_t> large(64u << 20, 0x5A);  // long enough to be caught writing
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        write_bytes(deck, kOldDeck);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::install_interrupt_cleanup();
            platform::write_file_atomically(deck, large, platform::Durability::Flush);
            _exit(0);
        }
        // Kill it as soon as its temporary file exists.
        bool caught = false;
        for (int i = 0; i < 20000 && !caught; ++i) {
            caught = folder_entries(folder_.path()).size() > 1;
            if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ::kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(caught) << "the write never began";
        if (WIFEXITED(status)) {
            // The write won the race after all: the new deck is whole.
            EXPECT_EQ(fs::file_size(deck), large.size());
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal_number);
            EXPECT_EQ(read_bytes(deck), kOldDeck);
        }
        EXPECT_EQ(folder_entries(folder_.path()), std::vector<std::string>{"deck.8xp"});
    }
}

// A file-size limit makes the write fail like a full disk, with the signal
// it raises not ignored beforehand: the old deck stays, nothing is left.
TEST_F(AtomicFile, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    const auto deck = folder_ / "deck.8xp";
    write_bytes(deck, kOldDeck);
    const auto result = testing_support::run_in_child(testing_support::ChildOptions::with_file_size_limit_unhandled(16),
                                                      [&] {
        platform::install_interrupt_cleanup();
        try {
            write_deck(deck, std::vector<std::uint8_t>(1000, 'x'));
        } catch (const platform::FileError& e) {
            return e.error_number() == EFBIG ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0) << "128 + 25 is death by SIGXFSZ";
    EXPECT_EQ(read_bytes(deck), kOldDeck);
    EXPECT_EQ(folder_entries(folder_.path()), std::vector<std::string>{"deck.8xp"});
}

}  // namespace

#else

// These cases use FIFOs, signals and forked children; Windows' own cases are in
// windows_platform_test.cpp.
TEST(AtomicFile, PosixLinksFifosSignalsAndLimits) {
    GTEST_SKIP() << "FIFOs, POSIX signals, file-size limits and forked children do not exist on Windows";
}

#endif
