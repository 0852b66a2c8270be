// Two windows started from one program folder share its scratch files. Both
// Write buttons clicked at once must still give each window a deck of exactly
// its own cards: two processes write different cards through one scratch
// folder, round after round, and every deck is checked byte for byte.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "compile/write_command.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;

constexpr int kRounds = 400;

// 250 cards, every side naming its window, so a deck holding a single card
// of the other window differs.
std::string cards_of(char window) {
    std::string text;
    for (int card = 0; card < 250; ++card) {
        char question[16], answer[16];
        std::snprintf(question, sizeof question, "%c Q%03d", window, card);
        std::snprintf(answer, sizeof answer, "%c A%03d", window, card);
        text += std::string(question) + "\r\n" + answer + "\r\n";
    }
    return text;
}

bool write_once(compile::WorkingState& state, const fs::path& scratch, const fs::path& output, std::string cards) {
    testing_support::RecordingMessageBox messages;
    compile::WriteOptions options;
    options.scratch_folder = scratch;
    options.durability = platform::Durability::NoFlush;
    return compile::write_command(state, cards, "QDECK", output, messages, options) ==
               compile::WriteOutcome::Written &&
           messages.shown.empty();
}

struct Tally {
    int failed = 0;  // runs that showed a message
    int wrong = 0;   // runs that said nothing but left a deck other than their own
};

// One window: waits for the start signal, then writes its cards kRounds
// times, checking each deck against `expected`; the tally goes to `report`.
void window_process(int start_signal, const fs::path& scratch, const fs::path& output, const std::string& cards,
                    const std::vector<std::uint8_t>& expected, int report) {
    char go;
    if (::read(start_signal, &go, 1) < 0) _exit(2);
    auto state = std::make_unique<compile::WorkingState>();
    Tally tally;
    for (int round = 0; round < kRounds; ++round) {
        if (!write_once(*state, scratch, output, cards)) {
            ++tally.failed;
        } else if (read_bytes(output) != expected) {
            ++tally.wrong;
        }
    }
    _exit(::write(report, &tally, sizeof tally) == sizeof tally ? 0 : 3);
}

TEST(TwoWindows, EachDeckHoldsExactlyItsOwnCards) {
    testing_support::TempFolder shared_scratch, own_scratch, out;
    const std::string cards[2] = {cards_of('A'), cards_of('B')};
    const fs::path outputs[2] = {out / "A.8xp", out / "B.8xp"};

    // Each window's deck as it comes out with the folder to itself.
    std::vector<std::uint8_t> expected[2];
    for (int w = 0; w < 2; ++w) {
        auto state = std::make_unique<compile::WorkingState>();
        ASSERT_TRUE(write_once(*state, own_scratch.path(), outputs[w], cards[w]));
        expected[w] = read_bytes(outputs[w]);
    }
    ASSERT_NE(expected[0], expected[1]);

    int start[2], reports[2][2];
    ASSERT_EQ(::pipe(start), 0);
    for (auto& report : reports) ASSERT_EQ(::pipe(report), 0);
    std::fflush(nullptr);
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        pids[w] = ::fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            ::close(start[1]);
            window_process(start[0], shared_scratch.path(), outputs[w], cards[w], expected[w], reports[w][1]);
        }
        ::close(reports[w][1]);
    }
    ::close(start[0]);
    ::close(start[1]);  // both windows start at once: the read returns for both

    for (int w = 0; w < 2; ++w) {
        int status = 0;
        ASSERT_EQ(::waitpid(pids[w], &status, 0), pids[w]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "window " << "AB"[w] << " did not finish";
        Tally tally;
        ASSERT_EQ(::read(reports[w][0], &tally, sizeof tally), static_cast<ssize_t>(sizeof tally));
        ::close(reports[w][0]);
        EXPECT_EQ(tally.failed, 0) << "window " << "AB"[w] << ": runs of " << kRounds << " that failed";
        EXPECT_EQ(tally.wrong, 0) << "window " << "AB"[w] << ": silent runs of " << kRounds
                                  << " that wrote a deck other than its own";
    }
}

}  // namespace

#else

// Two forked processes, which Windows has not.
TEST(TwoWindows, PosixProcesses) {
    GTEST_SKIP() << "two forked processes; on Windows two threads take turns in windows_platform_test.cpp";
}

#endif
