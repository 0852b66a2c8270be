// The Write command when the disk or the permissions are against it: the old
// deck always survives, no temporary file is left, and the user gets the one
// general message. Permission cases run as an unprivileged child (root
// ignores permission bits); a full disk is a file-size limit in a child.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "compile/messages.h"
#include "compile/write_command.h"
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

}  // namespace

#else

// These cases use POSIX modes, owners and resource limits, which Windows has
// not; its own cases are in the windows_*_test files.
TEST(WriteFaults, PosixPermissionsAndFileSizeLimits) {
    GTEST_SKIP() << "POSIX permission bits, unprivileged children and file-size limits do not exist on Windows";
}

#endif
