// quizdeck.exe started without a console of the user's (a double-click, or
// card files dropped on it), as main() runs it once the console is found to be
// its own: Windows cannot be asked for such a console under Wine, so the
// check's answer is given here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/started_alone.h"
#include "tests/support/temp_folder.h"

namespace {

// A stream on a file of the folder, holding `text`, read from its start.
// (Not std::tmpfile: Windows' tmpfile names are shared between test programs
// run side by side.)
std::FILE* stream_of(const testing_support::TempFolder& folder, const char* name, const std::string& text) {
    std::FILE* file = std::fopen((folder / name).string().c_str(), "w+b");
    std::fputs(text.c_str(), file);
    std::rewind(file);
    return file;
}

std::string all_of(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
    return text;
}

struct Started {
    int status;
    std::string shown;
    std::vector<std::vector<std::string>> runs;
    long read;  // how far the input was read
};

Started start(const std::vector<std::string>& arguments, const std::string& typed, int run_status = 0) {
    Started started{};
    const testing_support::TempFolder folder;
    std::FILE* in = stream_of(folder, "in", typed);
    std::FILE* out = stream_of(folder, "out", "");
    started.status = quizdeck::run_started_alone(
        arguments,
        [&](const std::vector<std::string>& words) {
            started.runs.push_back(words);
            return run_status;
        },
        in, out);
    started.shown = all_of(out);
    started.read = std::ftell(in);
    std::fclose(in);
    std::fclose(out);
    return started;
}

TEST(StartedAlone, WithNothingSaysWhatTheProgramIsAndWaitsForEnter) {
    const Started started = start({}, "\nleft for later\n");
    EXPECT_EQ(started.status, 0);
    EXPECT_TRUE(started.runs.empty());
    EXPECT_NE(started.shown.find("quizdeck.exe is Quizdeck's command-line tool"), std::string::npos);
    EXPECT_NE(started.shown.find(".\\quizdeck.exe build cards.txt"), std::string::npos);
    EXPECT_NE(started.shown.find("The window is quizdeck-gui.exe"), std::string::npos);
    EXPECT_TRUE(started.shown.ends_with("\nPress Enter to close this window.\n")) << started.shown;
    EXPECT_EQ(started.read, 1) << "only the Enter is read";
}

TEST(StartedAlone, FilesDroppedAreBuiltAndTheResultWaitsForEnter) {
    const Started started = start({"C:\\Users\\ana\\Desktop\\verbs.txt", "C:\\Users\\ana\\nouns.apkg"}, "x\n", 1);
    ASSERT_EQ(started.runs.size(), 1u);
    EXPECT_EQ(started.runs[0], (std::vector<std::string>{"build", "C:\\Users\\ana\\Desktop\\verbs.txt",
                                                         "C:\\Users\\ana\\nouns.apkg"}));
    EXPECT_EQ(started.status, 1) << "build's status is the program's";
    EXPECT_EQ(started.shown, "\nPress Enter to close this window.\n");
    EXPECT_EQ(started.read, 2);
}

TEST(StartedAlone, AnInputThatEndsClosesAtOnce) {
    const Started started = start({"cards.txt"}, "");
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.runs.size(), 1u);
}

}  // namespace
