#include "platform/scratch_folder.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_error.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ScratchFolderInputs;

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class ScratchFolder : public ::testing::Test {
protected:
    fs::path make_folder(const std::string& name, unsigned mode) {
        const auto path = root_ / name;
        fs::create_directory(path);
        ::chmod(path.c_str(), mode);
        return path;
    }

    testing_support::TempFolder root_;
};

TEST_F(ScratchFolder, ThePrivateProgramFolderIsUsedWhenWritable) {
    const auto program = make_folder("bin", 0755);
    EXPECT_EQ(platform::choose_scratch_folder({program, std::nullopt, std::nullopt, std::nullopt}), program);
}

TEST_F(ScratchFolder, AWorldWritableProgramFolderIsNeverUsed) {
    const auto program = make_folder("shared", 01777);
    const auto runtime = make_folder("run", 0700);
    const auto chosen = platform::choose_scratch_folder({program, runtime.string(), std::nullopt, std::nullopt});
    EXPECT_EQ(chosen, runtime / "quizdeck");
    EXPECT_EQ(mode_of(chosen), 0700u);
}

TEST_F(ScratchFolder, FallsBackFromRuntimeToCacheToHome) {
    const auto program = make_folder("shared", 0777);
    const auto cache = make_folder("cache", 0755);
    const auto home = make_folder("home", 0755);
    struct Case { const char* name; ScratchFolderInputs inputs; fs::path expected; } cases[] = {
        {"cache home", {program, std::nullopt, cache.string(), home.string()}, cache / "quizdeck"},
        {"relative runtime dir is ignored", {program, "run", cache.string(), home.string()}, cache / "quizdeck"},
        {"home", {program, std::nullopt, std::nullopt, home.string()}, home / ".cache" / "quizdeck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = platform::choose_scratch_folder(c.inputs);
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(mode_of(chosen), 0700u);
    }
    EXPECT_THROW(platform::choose_scratch_folder({program, std::nullopt, std::nullopt, std::nullopt}),
                 platform::FileError);
}

TEST_F(ScratchFolder, LoosePermissionsAreTightenedAndALinkIsRefused) {
    const auto program = make_folder("shared", 0777);
    const auto cache = make_folder("cache", 0700);
    fs::create_directory(cache / "quizdeck");
    ::chmod((cache / "quizdeck").c_str(), 0777);
    EXPECT_EQ(mode_of(platform::choose_scratch_folder({program, std::nullopt, cache.string(), std::nullopt})), 0700u);

    const auto elsewhere = make_folder("elsewhere", 0700);
    const auto planted = make_folder("planted", 0700);
    fs::create_directory_symlink(elsewhere, planted / "quizdeck");
    EXPECT_THROW(platform::choose_scratch_folder({program, std::nullopt, planted.string(), std::nullopt}),
                 platform::FileError);
}

// An installed program: /usr/bin is root's, the user cannot write it.
TEST_F(ScratchFolder, AnOrdinaryUserOfAnInstalledProgramGetsAPrivateFolder) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to become an unprivileged user";
    root_.open_to_everybody();
    const auto program = make_folder("usr-bin", 0755);  // owned by root
    const auto home = make_folder("home", 0755);
    ASSERT_EQ(::chown(home.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);

    const auto result = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
        const auto chosen = platform::choose_scratch_folder({program, std::nullopt, std::nullopt, home.string()});
        if (chosen != home / ".cache" / "quizdeck") return 1;
        struct stat info {};
        if (::lstat(chosen.c_str(), &info) != 0) return 2;
        if (info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700) return 3;
        return 0;
    });
    if (!result.ran) GTEST_SKIP() << result.reason;
    EXPECT_EQ(result.exit_code, 0);
}

}  // namespace

#else

// These cases use POSIX modes, owners and resource limits, which Windows has
// not; its own cases are in the windows_*_test files.
TEST(ScratchFolder, PosixFolderRules) {
    GTEST_SKIP() << "the XDG folders, modes and owners of the POSIX rule do not apply on Windows";
}

#endif
