// What quizdeck build tells a Windows user whose deck cannot be replaced, or
// whose decks the disk would make one file.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "cli/build_command.h"
#include "cli/exit_status.h"
#include "platform/native_path.h"
#include "tests/support/temp_folder.h"

namespace {

struct BuildRun {
    int status;
    // What the command wrote to its error stream, up to the 4096 bytes that build() reads back.
    std::string err;
};

class WindowsBuild : public ::testing::Test {
protected:
    // One card to build, and a deck already in its place holding "old", so that the build has a
    // file to replace and a test can tell whether it was touched.
    void SetUp() override {
        testing_support::write_bytes(input_, {'Q', '\r', '\n', 'A', '\r', '\n'});
        testing_support::write_bytes(deck_, {'o', 'l', 'd'});
    }
    // Windows will not delete a read-only file, so the attribute is cleared here, before folder_
    // is destroyed with the fixture.
    void TearDown() override { ::SetFileAttributesW(deck_.c_str(), FILE_ATTRIBUTE_NORMAL); }

    BuildRun build() {
        quizdeck::BuildRequest request;
        request.inputs = {platform::utf8_from_path(input_)};
        request.output = platform::utf8_from_path(deck_);
        return build(request);
    }

    BuildRun build(const quizdeck::BuildRequest& request) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int status = quizdeck::run_build(request, out, err);
        // The rewind is needed between writing a stream and reading it; fread's count then trims
        // the buffer to the text there was.
        std::string text(4096, '\0');
        std::rewind(err);
        text.resize(std::fread(text.data(), 1, text.size(), err));
        std::fclose(out);
        std::fclose(err);
        return {status, text};
    }

    // Declared before the two paths, whose initialisers use it: members are initialised in order
    // of declaration.
    testing_support::TempFolder folder_;
    std::filesystem::path input_ = folder_ / "cards.txt";
    std::filesystem::path deck_ = folder_ / "cards.8xp";
};

TEST_F(WindowsBuild, ADeckOpenInAnotherProgramIsNamedAsTheCause) {
    // Share mode 0 refuses every other open of the deck for as long as this handle lives.
    const HANDLE held = ::CreateFileW(deck_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The handle is closed straight after the run, before any check, so that read_bytes below can
    // open the deck.
    const BuildRun run = build();
    ::CloseHandle(held);
    EXPECT_EQ(run.status, quizdeck::kExitProblems);
    EXPECT_NE(run.err.find(": cannot write the deck: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(another program has the deck open: close it there and try again)"), std::string::npos)
        << run.err;
    EXPECT_EQ(testing_support::read_bytes(deck_), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(WindowsBuild, AReadOnlyDeckIsNamedAsTheCause) {
    ASSERT_TRUE(::SetFileAttributesW(deck_.c_str(), FILE_ATTRIBUTE_READONLY));
    const BuildRun run = build();
    EXPECT_EQ(run.status, quizdeck::kExitProblems);
    EXPECT_NE(run.err.find("cannot write the deck: the file is read-only (check that you may write"), std::string::npos)
        << run.err;
}

// Windows takes "French.8xp" and "french.8xp" as one name: two decks so
// named are refused before anything is written, as a.txt beside a.tsv is.
TEST_F(WindowsBuild, DecksWhoseNamesDifferOnlyInCaseAreRefusedFirst) {
    const auto french = folder_ / "French.txt";
    testing_support::write_bytes(french, {'Q', '\r', '\n', 'A', '\r', '\n'});
    testing_support::write_bytes(folder_ / "french.tsv", {'Q', '\t', 'A', '\r', '\n', 'R', '\t', 'B', '\r', '\n'});
    quizdeck::BuildRequest request;
    // No output is given, so each deck takes its name from its input: French.8xp and french.8xp.
    request.inputs = {platform::utf8_from_path(french), platform::utf8_from_path(folder_ / "french.tsv")};
    const BuildRun run = build(request);
    EXPECT_EQ(run.status, quizdeck::kExitProblems);
    EXPECT_NE(run.err.find("french.tsv: would write "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("french.8xp as "), std::string::npos) << run.err;
    // Where names ignore case this finds French.8xp too, so one check covers both decks.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "french.8xp"));
}

}  // namespace
