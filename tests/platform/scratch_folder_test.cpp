/*
 * Checks the POSIX rule for picking a scratch folder by building real folders with chosen modes,
 * owners and links under a temporary root and asking platform::choose_scratch_folder about them.
 * The tests follow its order of choice: the program's folder, then a quizdeck folder under the
 * runtime, cache or home folder, then a FileError. Cases about other users need root, and hand
 * work to a child process that runs as nobody. The last of them passes the chosen folder on to a
 * real Write, to show that the choice keeps a planted link out of its way.
 */
#include "platform/scratch_folder.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "compile/write_command.h"
#include "platform/file_error.h"
#include "tests/support/decks.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ScratchFolderInputs;

// Uses lstat, so a link would report its own mode and not that of its target. The mask keeps the
// nine permission bits and drops the sticky bit: 01777 reads as 0777.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class ScratchFolder : public ::testing::Test {
protected:
    // The mode is set by chmod after the folder is made, because the umask trims the mode at
    // creation but not in chmod. With a umask of 022, a folder asked for as 0777 would otherwise
    // come out as 0755 and test something else.
    fs::path make_folder(const std::string& name, unsigned mode) {
        const auto path = root_ / name;
        fs::create_directory(path);
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Made anew for each test, so names such as "shared" and "cache" can be used again.
    testing_support::TempFolder root_;
};

TEST_F(ScratchFolder, ThePrivateProgramFolderIsUsedWhenWritable) {
    const auto program = make_folder("bin", 0755);
    // The inputs are, in order, the program, runtime, cache home and home folders. With the last
    // three absent there is no fallback, so a refused program folder would throw here.
    EXPECT_EQ(platform::choose_scratch_folder({program, std::nullopt, std::nullopt, std::nullopt}), program);
}

TEST_F(ScratchFolder, AWorldWritableProgramFolderIsNeverUsed) {
    // The sticky bit only stops users from removing each other's files. Anyone can still create a
    // name in the folder, so it counts as shared.
    const auto program = make_folder("shared", 01777);
    const auto runtime = make_folder("run", 0700);
    const auto chosen = platform::choose_scratch_folder({program, runtime.string(), std::nullopt, std::nullopt});
    EXPECT_EQ(chosen, runtime / "quizdeck");
    // The test never makes quizdeck itself, so this mode is the one the call gave it.
    EXPECT_EQ(mode_of(chosen), 0700u);
}

TEST_F(ScratchFolder, FallsBackFromRuntimeToCacheToHome) {
    const auto program = make_folder("shared", 0777);
    const auto cache = make_folder("cache", 0755);
    const auto home = make_folder("home", 0755);
    // In the second case "run" is not an absolute path and is skipped, although a value is
    // present. The home case puts .cache in between, and neither that folder nor quizdeck exists
    // beforehand.
    struct Case { const char* name; ScratchFolderInputs inputs; fs::path expected; } cases[] = {
        {"cache home", {program, std::nullopt, cache.string(), home.string()}, cache / "quizdeck"},
        {"relative runtime dir is ignored", {program, "run", cache.string(), home.string()}, cache / "quizdeck"},
        {"home", {program, std::nullopt, std::nullopt, home.string()}, home / ".cache" / "quizdeck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases share one cache folder, so the second also covers a quizdeck folder
        // that is already there.
        const auto chosen = platform::choose_scratch_folder(c.inputs);
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(mode_of(chosen), 0700u);
    }
    // With no fallback left the call throws, and does not settle for the world-writable program
    // folder.
    EXPECT_THROW(platform::choose_scratch_folder({program, std::nullopt, std::nullopt, std::nullopt}),
                 platform::FileError);
}

TEST_F(ScratchFolder, LoosePermissionsAreTightenedAndALinkIsRefused) {
    const auto program = make_folder("shared", 0777);
    const auto cache = make_folder("cache", 0700);
    fs::create_directory(cache / "quizdeck");
    ::chmod((cache / "quizdeck").c_str(), 0777);
    // A folder that already exists with mode 0777 is accepted, but brought down to 0700 first.
    EXPECT_EQ(mode_of(platform::choose_scratch_folder({program, std::nullopt, cache.string(), std::nullopt})), 0700u);

    const auto elsewhere = make_folder("elsewhere", 0700);
    const auto planted = make_folder("planted", 0700);
    // The link's target is itself a private 0700 folder, so the link is the only ground for
    // refusal.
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
    // The child must be able to create .cache here, so home has to belong to the user it runs as.
    ASSERT_EQ(::chown(home.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);

    // The child reports through its exit code, since a failed expectation in another process would
    // not reach this test: 1 is a wrong path, 2 no folder, 3 a wrong owner or mode.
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

// A program folder anyone but the user could write into, or one of the
// system's own, is passed over for the private folder.
TEST_F(ScratchFolder, OnlyAProgramFolderOfTheUsersOwnIsUsed) {
    const auto runtime = make_folder("run", 0700);
    // The private runtime folder is on offer in every case, so the answer shows whether the
    // program folder was passed over. A test run as root could write to /usr/bin and /, so being
    // writable is not enough.
    struct Case { const char* name; fs::path program; } cases[] = {
        {"group-writable", make_folder("group", 0775)},
        {"group-writable, sticky", make_folder("sticky", 01770)},
        {"the system's programs", "/usr/bin"},
        {"the root folder", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::choose_scratch_folder({c.program, runtime.string(), std::nullopt, std::nullopt}),
                  runtime / "quizdeck");
    }
    // Only root can give a folder away. Mode 0755 raises no objection here, which leaves the owner
    // as the sole reason to refuse.
    if (testing_support::is_root()) {
        const auto others = make_folder("others", 0755);
        ASSERT_EQ(::chown(others.c_str(), testing_support::nobody_uid(), testing_support::nobody_gid()), 0);
        EXPECT_EQ(platform::choose_scratch_folder({others, runtime.string(), std::nullopt, std::nullopt}),
                  runtime / "quizdeck")
            << "a folder of another user's, which root could write";
    }
}

// root runs a window installed in a folder its group may write (root:nogroup
// 0775); a member of the group plants ~tmp1.tmp there, pointing at a file
// only root may write. The Write must not pour the questions into it.
TEST_F(ScratchFolder, ALinkAGroupMemberPlantsInTheProgramFolderRedirectsNothing) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "needs root to become an unprivileged user";
    root_.open_to_everybody();
    const auto program = make_folder("program", 0775);
    ASSERT_EQ(::chown(program.c_str(), 0, testing_support::nobody_gid()), 0);
    ::chmod(program.c_str(), 0775);
    const auto victim = root_ / "root-only";
    {
        std::FILE* f = std::fopen(victim.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("root's own", f);
        std::fclose(f);
    }
    ::chmod(victim.c_str(), 0600);

    // Nobody gets in through the group's write bit alone. Exit code 1 means the link was not made,
    // and the rest would then prove nothing.
    const auto planted = testing_support::run_in_child(testing_support::ChildOptions::as_nobody(), [&] {
        return ::symlink(victim.c_str(), (program / "~tmp1.tmp").c_str()) == 0 ? 0 : 1;
    });
    if (!planted.ran) GTEST_SKIP() << planted.reason;
    ASSERT_EQ(planted.exit_code, 0);

    const auto runtime = make_folder("run", 0700);
    const auto chosen = platform::choose_scratch_folder({program, runtime.string(), std::nullopt, std::nullopt});
    EXPECT_EQ(chosen, runtime / "quizdeck");

    compile::WorkingState state;
    testing_support::RecordingMessageBox messages;
    std::string editor = testing_support::kDefaultCardText;
    compile::WriteOptions options;
    options.scratch_folder = chosen;
    // The outcome must be Written, because a Write that stopped early would leave the victim
    // untouched too.
    EXPECT_EQ(compile::write_command(state, editor, "QDECK", root_ / "deck.8xp", messages, options),
              compile::WriteOutcome::Written);
    EXPECT_EQ(testing_support::read_bytes(victim), (std::vector<std::uint8_t>{'r', 'o', 'o', 't', '\'', 's', ' ',
                                                                              'o', 'w', 'n'}));
}

}  // namespace

#else

// These cases use POSIX modes, owners and resource limits, which Windows has
// not; its own cases are in the windows_*_test files.
TEST(ScratchFolder, PosixFolderRules) {
    // Keeps the suite visible as skipped on Windows. TEST can take this suite name because the
    // fixture class of the same name is compiled only in the other branch.
    GTEST_SKIP() << "the XDG folders, modes and owners of the POSIX rule do not apply on Windows";
}

#endif
