// RKill deletes one file and never reports anything.
#include "ui/exit_cleanup.h"

#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
