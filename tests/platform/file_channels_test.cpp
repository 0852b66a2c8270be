/*
 * Exercises numbered file channels against real files in a temporary folder: reading and writing
 * lines, reading a number of characters, and putting bytes by position. A channel is opened under
 * a number, used through that number and closed before the test opens it again. Failures, the end
 * of the file among them, arrive as FileError. The last tests cover deleting a file by its literal
 * path and finding the program's folder.
 */
#include "platform/file_channels.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "tests/support/temp_folder.h"

namespace {

using platform::FileChannels;
using platform::FileError;

class FileChannelsTest : public ::testing::Test {
protected:
    // Writes the bytes to a file and reads it back line by line. read_line has no end marker to
    // return, so the loop runs until it throws.
    std::vector<std::string> read_all_lines(const std::string& bytes) {
        const auto path = folder_ / "lines.txt";
        testing_support::write_bytes(path, {bytes.begin(), bytes.end()});
        // Opened outside the try, so a failed opening fails the test instead of passing for an
        // empty file.
        channels_.open_for_reading_text(path, 2);
        std::vector<std::string> lines;
        for (;;) {
            try {
                lines.push_back(channels_.read_line(2));
            } catch (const FileError&) {
                break;  // reading with no byte left
            }
        }
        channels_.close(2);
        return lines;
    }

    // Members are destroyed in reverse order, so channels_ goes before the folder its files are
    // in.
    testing_support::TempFolder folder_;
    FileChannels channels_;
};

TEST_F(FileChannelsTest, ReadLineEndsAtCrLfOrALoneCrButNotAtALoneLf) {
    using Lines = std::vector<std::string>;
    // A final break adds no empty line, and a last line without a break is still returned. In
    // "\r\r\n" the first CR ends one empty line and the CR LF ends another.
    struct Case { std::string bytes; Lines lines; } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"\r\n\r\n", {"", ""}},
        {"\r\r\n", {"", ""}},
        {"last", {"last"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_all_lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST_F(FileChannelsTest, WriteLineAppendsCrLfAndOpeningForTextEmptiesTheFile) {
    const auto path = folder_ / "t.txt";
    // Longer than what is written next, so old bytes would show if opening did not empty the file.
    testing_support::write_bytes(path, std::vector<std::uint8_t>(100, 'z'));
    channels_.open_for_writing_text(path, 3);
    channels_.write_line(3, "ab");
    channels_.write_line(3, "");
    channels_.close(3);
    EXPECT_EQ(testing_support::read_bytes(path), (std::vector<std::uint8_t>{'a', 'b', '\r', '\n', '\r', '\n'}));

    channels_.open_for_reading_text(path, 3);
    EXPECT_EQ(channels_.file_length(3), 6u);
    EXPECT_EQ(channels_.read_characters(3, 4), "ab\r\n");
    // Four of the six bytes are read, so two are left; asking for three throws rather than
    // returning a shorter string.
    EXPECT_THROW(channels_.read_characters(3, 3), FileError);
}

TEST_F(FileChannelsTest, WritingByPositionKeepsTheFileLength) {
    const auto path = folder_ / "p.bin";
    testing_support::write_bytes(path, {1, 2, 3, 4});
    channels_.open_for_writing_by_position(path, 1);
    // Positions count from 1: this replaces the first byte and leaves the other three.
    channels_.put_byte(1, 1, 9);
    channels_.close(1);
    EXPECT_EQ(testing_support::read_bytes(path), (std::vector<std::uint8_t>{9, 2, 3, 4}));

    // Opening by position also creates a missing file. Writing at position 3 leaves zeros at
    // positions 1 and 2.
    channels_.open_for_writing_by_position(folder_ / "new.bin", 1);
    channels_.put_byte(1, 3, 7);  // the file grows as needed
    channels_.close(1);
    EXPECT_EQ(testing_support::read_bytes(folder_ / "new.bin"), (std::vector<std::uint8_t>{0, 0, 7}));
}

TEST_F(FileChannelsTest, ClosingAClosedChannelDoesNothingAndUsingItRaises) {
    EXPECT_NO_THROW(channels_.close(4));
    EXPECT_THROW(channels_.read_line(4), FileError);
    EXPECT_THROW(channels_.open_for_reading_text(folder_ / "missing", 4), FileError);
}

#ifndef _WIN32
// A file may be named "*.8xp" here; Windows allows no such name.
TEST_F(FileChannelsTest, DeleteTakesThePathLiterally) {
    testing_support::write_bytes(folder_ / "deck.8xp", {1});
    testing_support::write_bytes(folder_ / "*.8xp", {2});
    // If * were taken as a wildcard, deck.8xp would go too.
    platform::delete_file(folder_ / "*.8xp");
    EXPECT_EQ(testing_support::folder_entries(folder_.path()), std::vector<std::string>{"deck.8xp"});
    EXPECT_THROW(platform::delete_file(folder_ / "*.8xp"), FileError);  // already gone
    EXPECT_NO_THROW(platform::delete_file_quietly(folder_ / "*.8xp"));
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    char buffer[4096] = {};
    // readlink adds no terminating zero, so the buffer starts zeroed and its last byte is held
    // back.
    ASSERT_GT(::readlink("/proc/self/exe", buffer, sizeof buffer - 1), 0);
    EXPECT_EQ(platform::program_folder(), std::filesystem::path(buffer).parent_path());
}
#endif

}  // namespace
