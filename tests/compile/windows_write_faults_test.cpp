// The Write command against what Windows puts in its way: a deck marked
// read-only, a folder that does not exist, a deck another program holds open
// without sharing. The old deck survives each, no temporary file is left, and
// the user gets the one general message.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef MessageBox  // windows.h's macro would rename compile::MessageBox

#include "compile/messages.h"
#include "compile/write_command.h"
#include "tests/support/decks.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::read_bytes;

// Eight bytes, so neither its size nor its content can be mistaken for the 128-byte deck that the
// default cards give.
const std::vector<std::uint8_t> kOldDeck = {'o', 'l', 'd', ' ', 'd', 'e', 'c', 'k'};

class WindowsWriteFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(out_);
        std::filesystem::create_directory(scratch_);
        testing_support::write_bytes(deck_, kOldDeck);
    }
    // Runs before root_ is destroyed. Windows refuses a plain delete of a read-only file, so the
    // attribute is reset for the cleanup that follows.
    void TearDown() override { ::SetFileAttributesW(deck_.c_str(), FILE_ATTRIBUTE_NORMAL); }

    // Each call starts with a new state and an empty message list, so the messages checked
    // afterwards belong to the latest run alone. The card text is copied into a variable because
    // write_command edits it in place.
    compile::WriteOutcome write(const std::filesystem::path& output) {
        compile::WorkingState state;
        std::string editor = testing_support::kDefaultCardText;
        compile::WriteOptions options;
        options.scratch_folder = scratch_;
        messages_.shown.clear();
        return compile::write_command(state, editor, "QDECK", output, messages_, options);
    }

    // Call it after a failed write to deck_. The folder listing must name the deck alone, which
    // also shows that no temporary file stayed beside it.
    void expect_failed_with_old_deck_kept() {
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0], compile::unknown_error_message());
        EXPECT_EQ(read_bytes(deck_), kOldDeck);
        EXPECT_EQ(testing_support::folder_entries(out_), std::vector<std::string>{"Quizdeck.8xp"});
    }

    // Must stay ahead of the paths below: members are initialized in order of declaration, and
    // out_, scratch_ and deck_ are built from it.
    testing_support::TempFolder root_;
    testing_support::RecordingMessageBox messages_;
    std::filesystem::path out_ = root_ / "out";
    std::filesystem::path scratch_ = root_ / "scratch";
    std::filesystem::path deck_ = out_ / "Quizdeck.8xp";
};

TEST_F(WindowsWriteFaults, AReadOnlyDeckIsNotReplaced) {
    ASSERT_TRUE(::SetFileAttributesW(deck_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(write(deck_), compile::WriteOutcome::Failed);
    expect_failed_with_old_deck_kept();
}

TEST_F(WindowsWriteFaults, AMissingFolderIsNotCreated) {
    EXPECT_EQ(write(root_ / "missing" / "Quizdeck.8xp"), compile::WriteOutcome::Failed);
    EXPECT_EQ(messages_.shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(root_ / "missing"));
}

TEST_F(WindowsWriteFaults, ADeckHeldOpenWithoutSharingIsKeptAndReplacedOnceClosed) {
    // A share mode of 0 makes other attempts to open the deck fail for as long as this handle is
    // open.
    const HANDLE held = ::CreateFileW(deck_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The outcome is kept and the handle closed before anything is checked, because the helper
    // reads the deck itself and the handle would block that too.
    const auto outcome = write(deck_);
    ::CloseHandle(held);
    EXPECT_EQ(outcome, compile::WriteOutcome::Failed);
    expect_failed_with_old_deck_kept();

    // The same path now succeeds, so the earlier failure came from the open handle and left
    // nothing behind that blocks a retry.
    EXPECT_EQ(write(deck_), compile::WriteOutcome::Written);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(read_bytes(deck_).size(), 128u);
    EXPECT_EQ(testing_support::folder_entries(out_), std::vector<std::string>{"Quizdeck.8xp"});
}

TEST_F(WindowsWriteFaults, AHiddenDeckStaysHiddenWhenReplaced) {
    ASSERT_TRUE(::SetFileAttributesW(deck_.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(write(deck_), compile::WriteOutcome::Written);
    // The new size shows that the replacement has happened, so the attribute read next is that of
    // the new deck.
    EXPECT_EQ(read_bytes(deck_).size(), 128u);
    EXPECT_NE(::GetFileAttributesW(deck_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

}  // namespace
