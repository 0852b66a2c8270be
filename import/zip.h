// A zip (an Anki package, a spreadsheet), read through minizip: from memory
// or from a file, an entry at a time, each entry's end checked against the
// size and checksum its directory declares. A zip is a file from anywhere:
// its faults are data, ZipError, which each reader words as its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unzip.h>

namespace quizdeck {

// The most an entry is read into memory or through a parser once
// uncompressed: a zip of a few bytes can claim gigabytes.
inline constexpr std::size_t kMaxEntryBytes = 256u << 20;

enum class ZipFault {
    NotZip,      // the bytes are not a zip at all
    Damaged,     // a damaged or truncated zip or entry; the detail says where
    CannotRead,  // the file itself cannot be read; the detail is the system's reason
};

class ZipError : public std::runtime_error {
public:
    ZipError(ZipFault fault, std::string detail) : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)) {}
    ZipFault fault() const { return fault_; }
    // What is damaged, in a few plain words (may be empty).
    const std::string& detail() const { return detail_; }

private:
    ZipFault fault_;
    std::string detail_;
};

// Bytes in memory as a file for minizip's file functions: read from `bytes`,
// or, with `written`, a zip being written into that string (the package
// fuzz target makes its zips so).
struct MemoryFile {
    std::string_view bytes;
    std::string* written = nullptr;  // none: the file cannot be written
    std::uint64_t at = 0;
};

// minizip's file functions over `file`, which must outlive their use.
zlib_filefunc64_def memory_file_functions(MemoryFile& file);

// A file read through minizip's own file functions (`inner`) with a buffer
// of its own; zip.cpp reads it.
struct BufferedFile {
    zlib_filefunc64_def inner{};
    voidpf stream = nullptr;
    std::uint64_t size = 0;       // the file's, found as it opens
    std::uint64_t at = 0;         // where the next read starts
    std::uint64_t buffer_at = 0;  // where the buffered bytes are in the file
    std::size_t buffered = 0;
    std::vector<char> buffer = std::vector<char>(1u << 16);
};

// Where an entry's header sits in the zip's directory.
using EntryPlace = unz64_file_pos;

// An open entry; it counts what it gave, so that its end can be checked.
class Entry {
public:
    // Bytes of the zip from an offset: as many as there are, up to the size asked.
    using ReadAt = std::function<std::size_t(std::uint64_t at, char* into, std::size_t size)>;

    Entry(unzFile zip, std::uint64_t declared) : zip_(zip), declared_(declared) {}
    // A stored entry whose data starts at `data_at`, read straight from the
    // zip (minizip copies a stored entry a byte at a time), its checksum
    // (`crc`, the directory's) computed here.
    Entry(unzFile zip, std::uint64_t declared, ReadAt read_at, std::uint64_t data_at, std::uint32_t crc)
        : zip_(zip), declared_(declared), read_at_(std::move(read_at)), data_at_(data_at), crc_(crc) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();

    // Some bytes of the entry; 0 at its end, once its size and checksum
    // hold. Throws ZipError (Damaged), naming the entry `name`.
    std::size_t read_some(char* into, std::size_t size, const char* name);

private:
    unzFile zip_;
    std::uint64_t declared_;
    ReadAt read_at_;  // none: minizip reads the entry
    std::uint64_t data_at_ = 0;
    std::uint32_t crc_ = 0;
    uLong computed_ = 0;  // the checksum of the bytes given
    std::uint64_t given_ = 0;
    bool open_ = true;
};

class Zip {
public:
    // A zip in memory (the bytes must outlive it), or in a file; throws
    // ZipError: NotZip, Damaged (a zip cut short) or CannotRead. `writer`
    // names the programs that write such zips, for an entry stored in a way
    // they never store one ("Anki").
    static std::unique_ptr<Zip> from_bytes(std::string_view bytes, std::string writer);
    static std::unique_ptr<Zip> from_file(const std::string& path, bool starts_like_zip, std::string writer);

    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    ~Zip();

    // The zip's size in bytes.
    std::uint64_t size() const;
    // Finds the entries named `names` in one pass over the directory, so
    // that locating them takes no pass of its own: a zip may hold a million.
    void look_up(std::initializer_list<const char*> names);
    // The entry named exactly `name`, if there is one (the first, if more).
    std::optional<EntryPlace> locate(const char* name);
    // The size the directory declares: only a hint, checked as it is read.
    std::uint64_t declared_size(const EntryPlace& place, const char* name);
    // The entry opened for reading, stored or deflated as its writer stores it.
    std::unique_ptr<Entry> open_entry(const EntryPlace& place, const char* name);

private:
    Zip() = default;
    unz_file_info64 entry_info(const EntryPlace& place, const char* name);
    std::size_t read_at(std::uint64_t at, char* into, std::size_t size);

    unzFile zip_ = nullptr;
    std::unique_ptr<MemoryFile> memory_;
    std::unique_ptr<BufferedFile> file_;
    std::map<std::string, std::optional<EntryPlace>, std::less<>> looked_up_;
    std::string writer_;
};

}  // namespace quizdeck
