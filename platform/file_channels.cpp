// The system-independent half of the file channels: the numbering, the
// buffered line and byte reads and writes, and closing. Opening, seeking,
// lengths and flushing to the disk live in each system's backend; the three
// kinds of opening below only choose the flags that backend's open() takes.
#include "platform/file_channels.h"

#include <fcntl.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

// Errors are dropped here. A caller that must know whether buffered bytes were written has to call
// close itself first.
FileChannels::~FileChannels() { close_all(); }

void FileChannels::open_for_writing_text(const std::filesystem::path& path, int channel) {
    open(path, channel, O_WRONLY | O_CREAT | O_TRUNC, "wb", "create");
}

void FileChannels::open_for_reading_text(const std::filesystem::path& path, int channel) {
    open(path, channel, O_RDONLY, "rb", "open");
}

void FileChannels::open_for_writing_by_position(const std::filesystem::path& path, int channel) {
    // Without O_TRUNC the bytes already in the file stay, so single positions can be overwritten.
    open(path, channel, O_WRONLY | O_CREAT, "wb", "open for writing");
}

// Channel 1 is element 0 of the array. A number outside the range raises std::out_of_range, not a
// FileError.
FileChannels::Channel& FileChannels::slot(int channel) {
    if (channel < kFirst || channel > kLast) throw std::out_of_range("no such file channel");
    return channels_[static_cast<std::size_t>(channel - kFirst)];
}

FileChannels::Channel& FileChannels::open_channel(int channel) {
    Channel& c = slot(channel);
    if (c.file == nullptr) throw FileError("use closed channel " + std::to_string(channel), {}, EBADF);
    return c;
}

// Does its own range check instead of calling slot, so a number out of range gives false and not
// an exception.
bool FileChannels::is_open(int channel) const {
    return channel >= kFirst && channel <= kLast &&
           channels_[static_cast<std::size_t>(channel - kFirst)].file != nullptr;
}

void FileChannels::write_line(int channel, std::string_view text) {
    Channel& c = open_channel(channel);
    // Success means the stream took the bytes; they may still sit in its buffer, and a failure to
    // write them can show up as late as close.
    if (std::fwrite(text.data(), 1, text.size(), c.file) != text.size() ||
        std::fwrite("\r\n", 1, 2, c.file) != 2) {
        throw FileError("write", c.path, errno);
    }
}

std::string FileChannels::read_line(int channel) {
    Channel& c = open_channel(channel);
    // The first byte is read outside the loop to tell an empty line from the end of the file: CR
    // LF gives an empty string, no byte at all raises an error with code 0.
    int ch = std::getc(c.file);
    if (ch == EOF) {
        throw FileError(std::ferror(c.file) ? "read" : "read past the end of", c.path,
                        std::ferror(c.file) ? errno : 0);
    }
    std::string line;
    while (ch != EOF && ch != '\r') {
        line.push_back(static_cast<char>(ch));
        ch = std::getc(c.file);
    }
    if (ch == '\r') {
        const int next = std::getc(c.file);
        // Looks one byte ahead: "ab", CR, "cd" gives "ab", and the c is put back for the next
        // call.
        if (next != '\n' && next != EOF) std::ungetc(next, c.file);  // a lone CR ends the line too
    }
    // A last line without a break ends at EOF and is returned; a read error also gives EOF, and
    // only this test tells them apart.
    if (std::ferror(c.file)) throw FileError("read", c.path, errno);
    return line;
}

bool FileChannels::at_end(int channel) {
    Channel& c = open_channel(channel);
    // The end of a stream shows only once a read has failed, so one byte is tried and put back.
    const int next = std::getc(c.file);
    if (next == EOF) {
        if (std::ferror(c.file)) throw FileError("read", c.path, errno);
        return true;
    }
    std::ungetc(next, c.file);
    return false;
}

std::string FileChannels::read_characters(int channel, std::size_t n) {
    Channel& c = open_channel(channel);
    std::string text(n, '\0');
    if (std::fread(text.data(), 1, n, c.file) != n) {
        throw FileError(std::ferror(c.file) ? "read" : "read past the end of", c.path,
                        std::ferror(c.file) ? errno : 0);
    }
    return text;
}

void FileChannels::put_byte(int channel, std::int64_t position, std::uint8_t byte) {
    put_bytes(channel, position, std::span<const std::uint8_t>(&byte, 1));
}

void FileChannels::close(int channel) {
    Channel& c = slot(channel);
    if (c.file == nullptr) return;
    std::FILE* file = c.file;
    // Cleared before fclose, which ends the stream even when it fails, so neither a second close
    // nor the destructor can close it twice.
    c.file = nullptr;
    if (std::fclose(file) != 0) throw FileError("close", c.path, errno);
}

void FileChannels::close_quietly(int channel) noexcept {
    // Checks the range itself, since an exception from slot would end the program in a noexcept
    // function.
    if (channel < kFirst || channel > kLast) return;
    Channel& c = channels_[static_cast<std::size_t>(channel - kFirst)];
    if (c.file != nullptr) std::fclose(c.file);
    c.file = nullptr;
}

void FileChannels::close_all() noexcept {
    for (int channel = kFirst; channel <= kLast; ++channel) close_quietly(channel);
}

}  // namespace platform
