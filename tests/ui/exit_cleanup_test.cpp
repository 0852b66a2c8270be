// RKill deletes one file and never reports anything; the exit cleanup never
// cuts into another window's Write run.
#include "ui/exit_cleanup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/scratch_lock.h"

namespace {

class RKillTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quizdeck-rkill-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(RKillTest, DeletesExactlyTheNamedFile) {
    std::ofstream(folder_ / "~tmp1.tmp") << "x";
    std::ofstream(folder_ / "~tmp?.tmp") << "x";
    ui::RKill(folder_ / "~tmp?.tmp");  // taken literally, never as a pattern
    EXPECT_FALSE(std::filesystem::exists(folder_ / "~tmp?.tmp"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "~tmp1.tmp"));
}

TEST_F(RKillTest, IgnoresEveryError) {
    EXPECT_NO_THROW(ui::RKill(folder_ / "missing"));
    EXPECT_NO_THROW(ui::RKill(folder_ / "no folder" / "file"));
    EXPECT_NO_THROW(ui::RKill(""));
    std::filesystem::create_directory(folder_ / "a folder");
    std::ofstream(folder_ / "a folder" / "inside") << "x";
    EXPECT_NO_THROW(ui::RKill(folder_ / "a folder"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "a folder" / "inside"));
}

using ExitCleanup = RKillTest;

TEST_F(ExitCleanup, WaitsForAWriteRunInTheSameFolderThenLeavesNothing) {
    for (const char* name : {"~tmp1.tmp", "~tmp2.tmp", "~tmp3.tmp"}) std::ofstream(folder_ / name) << "cards";
    auto write_run = platform::lock_scratch_folder(folder_);  // another window, mid-Write

    std::atomic<bool> cleaned{false};
    std::thread closing_window([&] {
        ui::exit_cleanup(folder_);
        cleaned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(cleaned);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "~tmp1.tmp"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "~tmp2.tmp"));

    write_run = platform::ScratchLock();  // the run ends
    closing_window.join();
    EXPECT_TRUE(std::filesystem::is_empty(folder_));  // the lock file went too
}

// A lock held by something that never lets go: the window closes all the
// same, after a few seconds, leaving the files rather than freezing.
TEST_F(ExitCleanup, ALockNeverLetGoLeavesTheFilesAndStillReturns) {
    for (const char* name : {"~tmp1.tmp", "~tmp2.tmp"}) std::ofstream(folder_ / name) << "cards";
    const auto holder = platform::lock_scratch_folder(folder_);
    ui::exit_cleanup(folder_);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "~tmp1.tmp"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "~tmp2.tmp"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / platform::kScratchLockFileName));
}

TEST_F(ExitCleanup, ALockTakenWhileTheCleanupRemovesTheLockFileStillExcludesTheNext) {
    auto first = platform::lock_scratch_folder(folder_);
    std::atomic<bool> second_held{false};
    platform::ScratchLock second;
    std::thread waiter([&] {
        second = platform::lock_scratch_folder(folder_);
        second_held = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::remove_scratch_lock_file(folder_, first);
    first = platform::ScratchLock();
    waiter.join();
    ASSERT_TRUE(second_held);
    // The waiter now holds the lock file under its name: a third comer waits.
    ASSERT_TRUE(std::filesystem::exists(folder_ / platform::kScratchLockFileName));
    std::atomic<bool> third_held{false};
    std::thread third([&] {
        const auto lock = platform::lock_scratch_folder(folder_);
        third_held = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(third_held);
    second = platform::ScratchLock();
    third.join();
    EXPECT_TRUE(third_held);
}

}  // namespace
