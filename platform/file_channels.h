// Numbered open files, as the Write command uses them: 1 is the output file,
// 2 to 4 the scratch files. Text lines end in CR LF; one character is one byte.
// Every failure raises platform::FileError.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform {

class FileChannels {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 4;

    FileChannels() = default;
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;
    ~FileChannels();

    // Creates the file, readable and writable by the user alone, or empties it
    // if it exists (and takes away any permission others had). Every open on
    // a channel refuses, untouched, anything under that name that is not a
    // regular file: a link (never followed), a FIFO, a device or a folder.
    void open_for_writing_text(const std::filesystem::path& path, int channel);
    // Appends the text's bytes and CR LF.
    void write_line(int channel, std::string_view text);
    void open_for_reading_text(const std::filesystem::path& path, int channel);
    // Up to the next CR LF or lone CR, without it; a lone LF stays in the line.
    // Reading with no byte left raises an error.
    std::string read_line(int channel);
    // Whether every byte of the file has been read.
    bool at_end(int channel);
    // The next n characters (fewer raises an error).
    std::string read_characters(int channel, std::size_t n);
    std::uint64_t file_length(int channel);

    // Creates the file if missing; an existing file keeps its length.
    void open_for_writing_by_position(const std::filesystem::path& path, int channel);
    // Stores bytes from 1-based position onward, the file growing as needed.
    void put_byte(int channel, std::int64_t position, std::uint8_t byte);
    void put_bytes(int channel, std::int64_t position, std::span<const std::uint8_t> bytes);
    // Flushes the file's bytes to the disk.
    void sync(int channel);

    // Closing a channel that is not open does nothing; a close that loses
    // buffered bytes raises an error.
    void close(int channel);
    // Closes a channel, reporting nothing (used on the way out of a failure).
    void close_quietly(int channel) noexcept;
    // Closes every channel, reporting nothing (used before a run).
    void close_all() noexcept;
    bool is_open(int channel) const;

private:
    struct Channel {
        std::FILE* file = nullptr;
        std::filesystem::path path;
    };
    Channel& open_channel(int channel);
    Channel& slot(int channel);
    void open(const std::filesystem::path& path, int channel, int flags, const char* mode,
              const char* operation);

    std::array<Channel, kLast> channels_{};
};

// Deletes exactly the one file named, the path taken literally; a missing
// file or any other failure raises an error.
void delete_file(const std::filesystem::path& path);

// Deletes a file and ignores every error.
void delete_file_quietly(const std::filesystem::path& path) noexcept;

// Opens a whole file for reading as a binary stream, for the caller to close
// with std::fclose. Raises platform::FileError.
std::FILE* open_file_for_reading(const std::filesystem::path& path);

// The same for a file the user picks in a window: only a regular file, and
// never a wait (a named pipe would wait for a writer in open(2)). Raises
// platform::FileError, whose reason says what the path is instead.
std::FILE* open_regular_file_for_reading(const std::filesystem::path& path);

// The size of the file an open stream reads, asked of the open file (not of
// its name again); none when it is not an ordinary file or cannot be asked.
std::optional<std::uint64_t> open_file_size(std::FILE* file) noexcept;

// The folder that holds the running executable.
std::filesystem::path program_folder();

}  // namespace platform
