// The Write command when the disk or the permissions are against it: the old
// deck always survives, no temporary file is left, and the user gets the one
// general message. Permission cases run as an unprivileged child (root
// ignores permission bits); a full disk is a file-size limit in a child.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <cstdio>

#include "compile/messages.h"
#include "compile/write_command.h"
#include "platform/interrupt_cleanup.h"
#include "tests/support/child_process.h"
#include "tests/support/decks.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ChildOptions;
using testing_support::read_bytes;

const std::vector<std::uint8_t> kOldDeck = {'o', 'l', 'd', ' ', 'd', 'e', 'c', 'k'};

// What the child saw, checked in the child; 0 when all held.
int write_and_check_old_deck_survives(const std::filesystem::path& scratch, const std::filesystem::path& output,
                                      const std::string& cards) {
    compile::WorkingState state;
    testing_support::RecordingMessageBox messages;
    std::string editor = cards;
    compile::WriteOptions options;
    options.scratch_folder = scratch;
    const auto outcome = compile::write_command(state, editor, "QDECK", output, messages, options);
    if (outcome != compile::WriteOutcome::Failed) return 10;
    if (messages.shown.size() != 1 || !(messages.shown[0] == compile::unknown_error_message())) return 11;
    try {
        if (read_bytes(output) != kOldDeck) return 12;
    } catch (...) {
        return 13;
    }
    if (testing_support::folder_entries(output.parent_path()) != std::vector<std::string>{output.filename().string()}) {
        return 14;  // a temporary file was left beside the deck
    }
    return 0;
}

class WriteFaults : public ::testing::Test {
protected:
    void SetUp() override {
        root_.open_to_everybody();
        std::filesystem::create_directory(out_);
        std::filesystem::create_directory(scratch_);
        testing_support::write_bytes(deck_, kOldDeck);
        for (const auto& path : {out_, scratch_, deck_}) {
            ASSERT_EQ(::chown(path.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()) == 0 ||
                          !testing_support::is_root(),
                      true);
        }
    }

    void run_as_nobody(const std::function<int()>& body) {
        if (!testing_support::can_drop_privileges()) {
            GTEST_SKIP() << "needs root to become an unprivileged user for a permission test";
        }
        const auto result = testing_support::run_in_child(ChildOptions::as_nobody(), body);
        if (!result.ran) GTEST_SKIP() << "could not run as an unprivileged user: " << result.reason;
        EXPECT_EQ(result.exit_code, 0);
    }

    testing_support::TempFolder root_;
    std::filesystem::path out_ = root_ / "out";
    std::filesystem::path scratch_ = root_ / "scratch";
    std::filesystem::path deck_ = out_ / "Quizdeck.8xp";
};

TEST_F(WriteFaults, ReadOnlyOutputFolderKeepsTheOldDeck) {
    ::chmod(out_.c_str(), 0555);
    run_as_nobody([&] { return write_and_check_old_deck_survives(scratch_, deck_, testing_support::kDefaultCardText); });
    ::chmod(out_.c_str(), 0755);
    EXPECT_EQ(read_bytes(deck_), kOldDeck);
}

TEST_F(WriteFaults, WriteProtectedOldDeckIsNotReplaced) {
    ::chmod(deck_.c_str(), 0444);
    run_as_nobody([&] { return write_and_check_old_deck_survives(scratch_, deck_, testing_support::kDefaultCardText); });
    EXPECT_EQ(read_bytes(deck_), kOldDeck);
}

TEST_F(WriteFaults, UnwritableScratchFolderStopsBeforeTheDeckIsTouched) {
    ::chmod(scratch_.c_str(), 0555);
    run_as_nobody([&] { return write_and_check_old_deck_survives(scratch_, deck_, testing_support::kDefaultCardText); });
    EXPECT_EQ(read_bytes(deck_), kOldDeck);
}

TEST_F(WriteFaults, FullDiskKeepsTheOldDeck) {
    // 100 bytes: the default cards' scratch files fit, the 128-byte deck does not.
    const auto result = testing_support::run_in_child(ChildOptions::with_file_size_limit(100), [&] {
        return write_and_check_old_deck_survives(scratch_, deck_, testing_support::kDefaultCardText);
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_bytes(deck_), kOldDeck);
}

// As a user's `ulimit -f` sets it: the window is not killed by the limit's
// signal but shows the general message.
TEST_F(WriteFaults, AFileSizeLimitGivesTheMessageInsteadOfEndingTheWindow) {
    const auto result = testing_support::run_in_child(ChildOptions::with_file_size_limit_unhandled(100), [&] {
        platform::install_interrupt_cleanup();  // as the window's start does
        return write_and_check_old_deck_survives(scratch_, deck_, testing_support::kDefaultCardText);
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0) << "128 + 25 is death by SIGXFSZ";
    EXPECT_EQ(read_bytes(deck_), kOldDeck);
}

TEST_F(WriteFaults, FullDiskWhileSplittingKeepsTheOldDeck) {
    const auto result = testing_support::run_in_child(ChildOptions::with_file_size_limit(1000), [&] {
        return write_and_check_old_deck_survives(scratch_, deck_, testing_support::largest_card_text());
    });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
}

TEST_F(WriteFaults, ReplacedDeckKeepsItsPermissions) {
    ::chmod(deck_.c_str(), 0640);
    compile::WorkingState state;
    testing_support::RecordingMessageBox messages;
    std::string editor = testing_support::kDefaultCardText;
    compile::WriteOptions options;
    options.scratch_folder = scratch_;
    ASSERT_EQ(compile::write_command(state, editor, "QDECK", deck_, messages, options), compile::WriteOutcome::Written);
    struct stat info {};
    ASSERT_EQ(::stat(deck_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(read_bytes(deck_).size(), 128u);
}

// Something planted in the scratch folder under a scratch file's name: the
// Write stops with the general message and neither the planted thing, nor
// what a link points to, nor the old deck is touched.
TEST_F(WriteFaults, APlantedLinkOrFifoInTheScratchFolderRedirectsNothing) {
    const std::vector<std::uint8_t> secret = {'s', 'e', 'c', 'r', 'e', 't'};
    struct Case { const char* name; const char* scratch_name; bool fifo; } cases[] = {
        {"link as the questions file", "~tmp1.tmp", false},
        {"link as the answers file", "~tmp2.tmp", false},
        {"link as the whole-text file", "~tmp3.tmp", false},
        {"FIFO as the questions file", "~tmp1.tmp", true},
        {"FIFO as the whole-text file", "~tmp3.tmp", true},
        {"link as the lock file", "~tmp.lock", false},
        {"FIFO as the lock file", "~tmp.lock", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempFolder scratch, elsewhere;
        const auto victim = elsewhere / "root-only";
        testing_support::write_bytes(victim, secret);
        const auto planted = scratch / c.scratch_name;
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(victim, planted);
        }
        EXPECT_EQ(write_and_check_old_deck_survives(scratch.path(), deck_, testing_support::kDefaultCardText), 0);
        EXPECT_EQ(read_bytes(victim), secret);
        EXPECT_EQ(std::filesystem::symlink_status(planted).type(),
                  c.fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
    }
}

TEST_F(WriteFaults, ScratchFilesAreTheUsersAlone) {
    const mode_t old_mask = ::umask(022);
    testing_support::write_bytes(scratch_ / "~tmp2.tmp", {'o', 'l', 'd'});
    ::chmod((scratch_ / "~tmp2.tmp").c_str(), 0644);  // left by an earlier version
    compile::WorkingState state;
    testing_support::RecordingMessageBox messages;
    std::string editor = testing_support::kDefaultCardText;
    compile::WriteOptions options;
    options.scratch_folder = scratch_;
    EXPECT_EQ(compile::write_command(state, editor, "QDECK", deck_, messages, options), compile::WriteOutcome::Written);
    ::umask(old_mask);
    for (const char* name : {"~tmp1.tmp", "~tmp2.tmp", "~tmp.lock"}) {
        struct stat info {};
        ASSERT_EQ(::stat((scratch_ / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

// The window's path box naming a device, FIFO or folder: the general
// message, and the node stays what it was.
TEST_F(WriteFaults, ATargetThatIsNotARegularFileIsRefused) {
    const auto fifo = out_ / "fifo.8xp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& target : {fifo, out_}) {
        SCOPED_TRACE(target.string());
        compile::WorkingState state;
        testing_support::RecordingMessageBox messages;
        std::string editor = testing_support::kDefaultCardText;
        compile::WriteOptions options;
        options.scratch_folder = scratch_;
        EXPECT_EQ(compile::write_command(state, editor, "QDECK", target, messages, options),
                  compile::WriteOutcome::Failed);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0] == compile::unknown_error_message());
    }
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(testing_support::folder_entries(out_), (std::vector<std::string>{"Quizdeck.8xp", "fifo.8xp"}));
}

}  // namespace

#else

// These cases use POSIX modes, owners and resource limits, which Windows has
// not; its own cases are in the windows_*_test files.
TEST(WriteFaults, PosixPermissionsAndFileSizeLimits) {
    GTEST_SKIP() << "POSIX permission bits, unprivileged children and file-size limits do not exist on Windows";
}

#endif
