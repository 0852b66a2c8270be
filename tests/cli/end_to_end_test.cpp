// The quizdeck executable run as a user runs it, for what only a real process
// shows: exit statuses, a terminal, standard input and output, full disks,
// permissions, devices and signals. Messages are checked in-process beside it.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/deck_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;
using testing_support::folder_entries;
using testing_support::read_text;
using testing_support::run_tool;
using testing_support::shell_quoted;

const fs::path kFixtures = QUIZDECK_FIXTURES;

// Decks are built in work_ while captured output goes to logs_, so a listing of work_ shows just
// the inputs and what the tool left there. That is how the tests notice a stray deck or temporary
// file.
class EndToEnd : public ::testing::Test {
protected:
    // Builds `input` in a child set up by `options` (a file-size limit, an
    // ordinary user) and checks there that the build failed to write `deck`.
    void expect_build_cannot_write(const testing_support::ChildOptions& options, const std::string& input,
                                   const std::string& deck) {
        // The checks run in the child, where a failed EXPECT would not reach this process. The
        // lambda therefore folds them into an exit code: 0 when the build failed with the expected
        // message, 1 for anything else, including a build that succeeded.
        const auto result = testing_support::run_in_child(options, [&] {
            const auto run = quizdeck({"build", input});
            return run.status == 1 && run.err.find(deck + ": cannot write the deck") != std::string::npos ? 0 : 1;
        });
        // A failed ASSERT returns from this helper only; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(result.ran) << result.reason;
        EXPECT_EQ(result.exit_code, 0);
    }

    // Runs quizdeck in the work folder; `stdin_file` feeds standard input,
    // and standard output goes to `stdout_file` (by default kept in run.out).
    testing_support::ToolRun quizdeck(const std::vector<std::string>& args, const std::string& stdin_file = "/dev/null",
                                      const std::string& stdout_file = "") {
        // Relative names in `args` are looked up in the work folder. The tests hand over standard
        // input as a full path.
        return testing_support::run_tool(program_, work_.path(), args, logs_.path(), {stdin_file, stdout_file});
    }

    // Has quizdeck() run a copy of the tool that another user can reach: the
    // build may lie in a folder only its owner may enter (a clone in root's
    // home, mode 0700). Returns why not when even the temporary folder is
    // closed to other users.
    std::string run_a_copy_others_can_reach() {
        // Another user needs search permission on each folder above the copy, so the walk checks
        // them one by one up to the root. The copy's own folder is left out because its mode is
        // set below.
        for (fs::path folder = for_others_.path().parent_path();; folder = folder.parent_path()) {
            if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none) {
                return "the temporary folder " + for_others_.path().string() + " is out of reach of other users (" +
                       folder.string() + " is closed to them); set TMPDIR to an open one";
            }
            // The root is its own parent, so this ends the loop after the root itself has been
            // checked.
            if (folder == folder.parent_path()) break;
        }
        fs::permissions(for_others_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        fs::copy_file(QUIZDECK_EXECUTABLE, for_others_ / "quizdeck", fs::copy_options::overwrite_existing);
        // From here on quizdeck() starts the copy, so a test must call this before the run that
        // drops privileges.
        program_ = (for_others_ / "quizdeck").string();
        return "";
    }

    // Copies a fixture into the work folder, where decks are written beside it.
    std::string fixture(const std::string& name) {
        // The copy keeps the shared fixture out of reach of the build. The bare name is returned
        // so it can be passed on as an argument, since the tool runs in the work folder.
        fs::copy_file(kFixtures / name, work_ / name, fs::copy_options::overwrite_existing);
        return name;
    }

    // The tests compare this with lists in alphabetical order, so a new expected entry must go in
    // its sorted place.
    std::vector<std::string> entries() { return folder_entries(work_.path()); }

    testing_support::TempFolder work_;
    testing_support::TempFolder logs_;
    testing_support::TempFolder for_others_;
    // The path quizdeck() runs. Only run_a_copy_others_can_reach() changes it, and each test
    // starts again with the built executable because GoogleTest makes a new fixture object per
    // test.
    std::string program_ = QUIZDECK_EXECUTABLE;
};

std::vector<std::uint8_t> default_deck(std::string_view name) {
    // The same two cards as default.txt, so a build of that fixture must give exactly these bytes
    // once `name` matches the name the tool chose.
    return quizdeck::make_deck_file({{"Question #1", "Answer #1"}, {"Question #2", "Answer #2"}}, name);
}

TEST_F(EndToEnd, StandardInputAndOutput) {
    const auto run = quizdeck({"build", "-", "-o", "-"}, (kFixtures / "default.txt").string());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> bytes(run.out.begin(), run.out.end());
    // With neither a file name nor -n to go by, the deck is called QDECK. The empty folder listing
    // then shows that "-" was not taken for a file name.
    EXPECT_EQ(bytes, default_deck("QDECK"));
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(EndToEnd, UsageErrorsExitTwo) {
    fixture("default.txt");
    fixture("anki.tsv");
    // The named card files exist, so a missing input cannot be what stops the builds. In the last
    // case a.8xp does not exist and the status is still 2, not 1: the bad format is found before
    // the deck is opened.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"frobnicate"},
             {"build"},
             {"build", "default.txt", "--format", "xml"},
             {"build", "default.txt", "--encoding", "latin-2"},
             {"build", "default.txt", "anki.tsv", "-o", "x.8xp"},
             {"build", "default.txt", "anki.tsv", "-n", "X"},
             {"build", "-", "-"},
             {"build", "default.txt", "--separator", " - ", "--format", "lines"},
             {"build", "default.txt", "--separator", ""},
             {"build", "default.txt", "--split", "-o", "-"},
             {"dump"},
             {"dump", "a.8xp", "--format", "csv"}}) {
        const auto run = quizdeck(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(no arguments)" : args[0] + " ...") << ": " << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    // The two fixtures alone: no command line with a usage error wrote a deck, not even those that
    // name x.8xp as output.
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.tsv", "default.txt"}));
}

// -q quiets check as it quiets build: the line for each good input goes,
// the problems of the others stay.
TEST_F(EndToEnd, QuietCheckTellsOnlyTheProblems) {
    fixture("default.txt");
    fixture("too_long.txt");
    // Both runs get one good and one bad input. Only the good file's line on standard output may
    // differ; standard error must be the same text, and the bad file still makes the status 1.
    const auto loud = quizdeck({"check", "default.txt", "too_long.txt"});
    const auto quiet = quizdeck({"check", "-q", "default.txt", "too_long.txt"});
    EXPECT_EQ(loud.out, "default.txt: 2 cards\n");
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, loud.err);
    EXPECT_NE(quiet.err.find("too_long.txt:4: "), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quizdeck({"check", "--quiet", "default.txt"}).status, 0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"default.txt", "too_long.txt"}));
}

// Runs quizdeck with its standard output on a terminal, as a user at a prompt.
TEST_F(EndToEnd, ADeckIsNeverWrittenToATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script (bsdutils) is missing";
    // Once with standard output as the default for "-", once with it asked for by -o -. Both must
    // be refused.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"build", "-"}, {"build", "-", "-o", "-"}}) {
        std::string inner = QUIZDECK_EXECUTABLE;
        // Quoted twice: here for the shell that script starts, and the whole command again below
        // for the shell of std::system.
        for (const auto& arg : args) inner += " " + shell_quoted(arg);
        inner += " <" + shell_quoted((kFixtures / "default.txt").string());
        // script runs the command on a pseudo-terminal. -e passes on the command's exit status, -q
        // drops script's own messages, and the typescript goes to /dev/null, because what the
        // terminal showed is caught from script's standard output.
        const std::string command = "cd " + shell_quoted(work_.path().string()) + " && script -qec " +
                                    shell_quoted(inner) + " /dev/null >" + shell_quoted(logs_ / "tty");
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, in which WEXITSTATUS means something only after a
        // normal exit.
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2) << args.size();
        const std::string screen = read_text(logs_ / "tty");
        // Searched for, not compared whole, because a terminal turns line ends into carriage
        // return and line feed. Standard error shows up here too, as it is on the same terminal.
        EXPECT_NE(screen.find("quizdeck build: not writing a deck to a terminal; redirect it or give -o FILE"),
                  std::string::npos)
            << screen;
        // These are the first bytes of a deck, so finding them would mean that deck data reached
        // the screen.
        EXPECT_EQ(screen.find("**TI83F*"), std::string::npos);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(EndToEnd, ADeckFromStandardInputGoesToStandardOutputAndIsReported) {
    const auto piped = quizdeck({"build", "-"}, (kFixtures / "largest.txt").string());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.size(), 7584u);  // without -o, standard input's deck goes to standard output
    // The report goes to standard error, which leaves the deck alone on standard output; a line
    // mixed in there would damage the piped file.
    EXPECT_EQ(piped.err, "wrote <stdout>: 250 cards, calculator name QDECK\n");
}

// Nothing lost, nothing redirected: full disks, permissions, links, devices,
// signals, output errors.

TEST_F(EndToEnd, AFullDiskLeavesNoHalfWrittenDeck) {
    fixture("largest.txt");
    // The deck takes 7584 bytes, so the 4096-byte limit stops the write partway. A fixture whose
    // deck fits into 4096 bytes would no longer test this.
    expect_build_cannot_write(testing_support::ChildOptions::with_file_size_limit(4096), "largest.txt", "largest.8xp");
    EXPECT_EQ(entries(), std::vector<std::string>{"largest.txt"});
}

TEST_F(EndToEnd, AWriteProtectedFolderAsAnOrdinaryUser) {
    // Root may write regardless of permission bits, so the test means something only as another
    // user.
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "cannot become an unprivileged user";
    if (const auto why_not = run_a_copy_others_can_reach(); !why_not.empty()) GTEST_SKIP() << why_not;
    fixture("default.txt");
    work_.open_to_everybody();
    // Mode 0755: the other user can enter the folder and read the cards but cannot create a file
    // in it. This has to follow open_to_everybody(), or it would not be the mode that counts.
    fs::permissions(work_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    // The unprivileged child's output is captured here, so this folder has to stay writable while
    // the work folder is not.
    fs::permissions(logs_.path(), fs::perms::all);
    expect_build_cannot_write(testing_support::ChildOptions::as_nobody(), "default.txt", "default.8xp");
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

TEST_F(EndToEnd, AFullDiskKeepsTheOldDeck) {
    fixture("largest.txt");
    // Named OLD so that its bytes differ from those of a new build. Any replacement, whole or
    // partial, shows in the comparison below.
    const std::vector<std::uint8_t> old_deck = default_deck("OLD");
    testing_support::write_bytes(work_ / "largest.8xp", old_deck);
    expect_build_cannot_write(testing_support::ChildOptions::with_file_size_limit(4096), "largest.txt", "largest.8xp");
    EXPECT_EQ(read_bytes(work_ / "largest.8xp"), old_deck);
    EXPECT_EQ(entries(), (std::vector<std::string>{"largest.8xp", "largest.txt"}));
}

TEST_F(EndToEnd, AWriteProtectedOldDeckIsNotReplaced) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "cannot become an unprivileged user";
    if (const auto why_not = run_a_copy_others_can_reach(); !why_not.empty()) GTEST_SKIP() << why_not;
    fixture("default.txt");
    const std::vector<std::uint8_t> old_deck = default_deck("OLD");
    testing_support::write_bytes(work_ / "default.8xp", old_deck);
    // This time the folder is writable and only the old deck is read-only. On POSIX, renaming a
    // new file over an old one asks for write permission on the folder, not on the file, so the
    // file's own mode has to be respected separately.
    work_.open_to_everybody();
    fs::permissions(logs_.path(), fs::perms::all);
    fs::permissions(work_ / "default.8xp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expect_build_cannot_write(testing_support::ChildOptions::as_nobody(), "default.txt", "default.8xp");
    EXPECT_EQ(read_bytes(work_ / "default.8xp"), old_deck);
}

TEST_F(EndToEnd, ALinkedDeckIsWrittenWhereTheLinkPoints) {
    fixture("default.txt");
    // The link's target does not exist yet, so the build has to create it through the link.
    fs::create_symlink("elsewhere.8xp", work_ / "link.8xp");
    const auto run = quizdeck({"build", "default.txt", "-o", "link.8xp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(work_ / "link.8xp"));
    // The stored name is LINK, after the -o argument, and not after the link's target or the input
    // default.txt.
    EXPECT_EQ(read_bytes(work_ / "elsewhere.8xp"), default_deck("LINK"));
}

// Device nodes and a FIFO on a tmpfs over /dev, seen only by this child's
// own mount namespace: the real /dev is never touched, even if the tool
// went wrong.
TEST_F(EndToEnd, DevicesAndFifosAreNotReplacedAndDevStdoutIsStandardOutput) {
    fixture("default.txt");
    const auto result = testing_support::run_in_child({}, [&] {
        // The order matters: first a mount namespace of the child's own, then "/" made private so
        // that no mount spreads back to the system, and only then the tmpfs over /dev. Each step
        // runs only if the one before it succeeded. Device 1, 3 is Linux's null device, which
        // quizdeck() also needs as its default standard input.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0 ||
            ::mknod("/dev/null", S_IFCHR | 0666, ::makedev(1, 3)) != 0 || ::mkfifo("/dev/fifo", 0666) != 0 ||
            ::symlink("/proc/self/fd/1", "/dev/stdout") != 0) {
            return 77;
        }
        const std::string refused = ": not a regular file (a device, FIFO or folder); give a file name or use -o -\n";
        // Opening a FIFO for writing normally waits for a reader, and there is none here, so a
        // tool that opened its output before looking at its type could hang on the second node.
        for (const char* node : {"/dev/null", "/dev/fifo"}) {
            const auto run = quizdeck({"build", "default.txt", "-o", node});
            // The return values 1 to 6 tell which check failed; the parent sees them as the
            // child's exit code.
            if (run.status != 1 || run.err != node + refused) return 1;
        }
        struct stat info {};
        // lstat looks at the entry itself and does not follow links. Type and device number
        // together show that the node was not swapped for a regular file.
        if (::lstat("/dev/null", &info) != 0 || !S_ISCHR(info.st_mode) || info.st_rdev != ::makedev(1, 3)) return 2;
        if (::lstat("/dev/fifo", &info) != 0 || !S_ISFIFO(info.st_mode)) return 3;

        // Named after its input, as with -o -.
        const auto to_stdout = quizdeck({"build", "default.txt", "-o", "/dev/stdout"});
        if (to_stdout.status != 0 || std::vector<std::uint8_t>(to_stdout.out.begin(), to_stdout.out.end()) !=
                                         default_deck("DEFAULT")) {
            return 4;
        }
        if (::lstat("/dev/stdout", &info) != 0 || !S_ISLNK(info.st_mode)) return 5;
        // Also catches a temporary file left beside one of the nodes.
        if (folder_entries("/dev") != std::vector<std::string>{"fifo", "null", "stdout"}) return 6;
        return 0;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    // 77 is the lambda's own sign that the private /dev could not be set up, which skips the test
    // instead of failing it.
    if (result.exit_code == 77) {
        GTEST_SKIP() << "cannot mount a tmpfs in a private mount namespace here (needs CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(result.exit_code, 0);
}

// `ulimit -f` in the user's shell, the signal it raises not ignored: the
// tool reports a full disk instead of dying, and leaves no temporary file.
// Memory running out is one line naming the file, not an abort, and no deck.
TEST_F(EndToEnd, OutOfMemoryIsOneLineAndNoDeck) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit cannot hold a sanitized program";
#endif
    // The program starts in less; holding a 15 MB card file takes more.
    testing_support::ToolRunOptions limited;
    limited.address_space_kib = 16 * 1024;
    // A trial run under the same limit. If even --version cannot start, the failure below would
    // say nothing about how the tool handles running out of memory.
    if (run_tool(QUIZDECK_EXECUTABLE, work_.path(), {"--version"}, logs_.path(), limited).status != 0) {
        GTEST_SKIP() << "quizdeck does not start in 16 MiB of address space here";
    }
    std::string cards;
    // Each card is 22 bytes, 11 for each line, so 700000 of them make 15,400,000 bytes. The limit
    // is 16,777,216, which leaves under 1.4 MB for the program itself if the whole text is held in
    // memory.
    for (int i = 0; i < 700000; ++i) cards += "question..\nanswer....\n";
    testing_support::write_bytes(work_ / "big.txt", std::vector<std::uint8_t>(cards.begin(), cards.end()));
    for (const char* command : {"build", "check"}) {
        SCOPED_TRACE(command);
        const auto run = run_tool(QUIZDECK_EXECUTABLE, work_.path(), {command, "big.txt", "--split"}, logs_.path(), limited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quizdeck: big.txt: not enough memory\n");
        // With --split a build may write several decks, so the whole listing is compared, not just
        // one deck name.
        EXPECT_EQ(entries(), std::vector<std::string>{"big.txt"});
    }
}

TEST_F(EndToEnd, AFileSizeLimitIsReportedAsAFullDisk) {
    fixture("largest.txt");
    const std::vector<std::uint8_t> old_deck = default_deck("OLD");
    testing_support::write_bytes(work_ / "largest.8xp", old_deck);
    // Past the limit the kernel sends SIGXFSZ, which by default ends the process. Only if the tool
    // ignores or handles it does the write fail with EFBIG, the "File too large" in the expected
    // message.
    const auto result = testing_support::run_in_child(
        testing_support::ChildOptions::with_file_size_limit_unhandled(4096), [&] {
            const auto run = quizdeck({"build", "largest.txt"});
            return run.status == 1 && run.err == "largest.8xp: cannot write the deck: File too large "
                                                 "(the disk is full: free some space)\n"
                       ? 0
                       : 1;
        });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_bytes(work_ / "largest.8xp"), old_deck);
    EXPECT_EQ(entries(), (std::vector<std::string>{"largest.8xp", "largest.txt"}));
}

TEST_F(EndToEnd, StandardInputIsNeverItsOwnOutput) {
    const std::string cards = read_text(kFixtures / "default.txt");
    fixture("default.txt");
    // The hard link shares no path with the input, and the symbolic link only leads to it, so
    // comparing names cannot find these cases; the files themselves have to be compared.
    fs::create_hard_link(work_ / "default.txt", work_ / "same.txt");
    fs::create_symlink("default.txt", work_ / "link.txt");
    for (const char* output : {"default.txt", "./default.txt", "same.txt", "link.txt"}) {
        SCOPED_TRACE(output);
        const auto run = quizdeck({"build", "-", "-o", output}, (work_ / "default.txt").string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "<stdin>: the deck would replace its own input; give -o OUTPUT\n");
        // Reads the cards again after each refusal, since opening the output for writing could
        // already have emptied them.
        EXPECT_EQ(read_text(work_ / "default.txt"), cards);
    }
    // The counterpart: standard input from the same file is accepted when the output is a
    // different one, so the refusal depends on the output.
    EXPECT_EQ(quizdeck({"build", "-", "-o", "other.8xp"}, (work_ / "default.txt").string()).status, 0);
}

TEST_F(EndToEnd, AStandardOutputThatCannotBeWrittenIsReported) {
    fixture("default.txt");
    // The dump cases need a valid deck; without one they would also end with status 1, but for
    // another reason.
    testing_support::write_bytes(work_ / "default.8xp", default_deck("QDECK"));
    struct Case { const char* name; std::vector<std::string> args; } cases[] = {
        {"check", {"check", "default.txt"}},
        {"dump", {"dump", "default.8xp"}},
        {"dump --info", {"dump", "default.8xp", "--info"}},
        {"build -o -", {"build", "default.txt", "-o", "-"}},
        {"help", {"--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each write to /dev/full fails with "No space left on device". Short output may sit in a
        // buffer until it is flushed, so the error can appear as late as the end of the run, and
        // the exit status still has to show it.
        const auto run = quizdeck(c.args, "/dev/null", "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quizdeck: cannot write to standard output: No space left on device\n");
    }
}

}  // namespace
