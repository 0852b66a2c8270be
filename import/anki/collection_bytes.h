// The collection's bytes, out of its zip entry and into a buffer SQLite can
// take over without a copy: plain, or a zstd stream decompressed as it is
// read. Which it is follows from the entry's name, as the table says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import/zip.h"

namespace quizdeck::anki {

// The collection entries, newest first, with the package format version
// that writes each (Anki's meta.rs) and whether it is zstd-compressed.
struct CollectionEntry {
    std::uint64_t version;
    const char* name;
    bool zstd;
};

inline constexpr CollectionEntry kCollectionEntries[] = {
    {3, "collection.anki21b", true},
    {2, "collection.anki21", false},
    {1, "collection.anki2", false},
};

// A buffer from SQLite's allocator, so that the database can take it over.
class SqliteBuffer {
public:
    // `entry` names the bytes when they do not fit in SQLite's heap.
    explicit SqliteBuffer(const char* entry = "the collection") : entry_(entry) {}
    SqliteBuffer(const SqliteBuffer&) = delete;
    SqliteBuffer& operator=(const SqliteBuffer&) = delete;
    ~SqliteBuffer();

    void reserve(std::size_t capacity);
    // Room for at least `more` bytes after the end, growing by half.
    char* room(std::size_t more, std::size_t limit);
    std::size_t free_space() const { return capacity_ - size_; }
    void grow(std::size_t by) { size_ += by; }
    std::size_t size() const { return size_; }
    unsigned char* data() { return data_; }
    // The bytes, now the caller's to free with sqlite3_free.
    unsigned char* release();

private:
    const char* entry_;
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// SQLite's heap limit reached while reading `entry`. Throws PackageError
// (TooDemanding).
[[noreturn]] void memory_exhausted(const std::string& entry);

// The entry's bytes, at most kMaxCollectionBytes of them, held in SQLite's
// heap. Throws PackageError (CollectionTooLarge, Damaged, TooDemanding).
void read_collection_bytes(Zip& zip, const EntryPlace& place, const CollectionEntry& entry, SqliteBuffer& out);

}  // namespace quizdeck::anki
