/*
 * Reads an Anki package, from memory or from a file, into a Package of notes and decks, and turns
 * its notes into cards. read_package_from checks the version, takes the first collection entry
 * present, unpacks it into a SqliteBuffer and gives that buffer to an in-memory SQLite database,
 * which read_collection queries. What is wrong with a package is thrown as PackageError on the
 * way. The archive has one current entry at a time, so an Entry is finished before the next is
 * opened; entries must go before their archive, and statements before their Collection.
 */
#include "import/anki_package.h"

#include <sqlite3.h>
#include <unzip.h>
#include <zstd.h>

#include "text/utf8.h"


#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

namespace quizdeck::anki {
namespace {

// In order of preference: read_package_from reads the first of these that the zip holds and
// ignores the others.
constexpr const char* kCollections[] = {"collection.anki21b", "collection.anki21", "collection.anki2"};
constexpr std::string_view kZstdMagic{"\x28\xB5\x2F\xFD", 4};
// The length is given because the signature includes the zero byte at its end, at which a view
// made from the bare literal would stop.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kMaxMetaBytes = 4096;
// zstd's window is memory the decoder must hold; Anki's level never needs
// more than a few MiB, a hostile frame could ask for far more.
constexpr int kMaxZstdWindowLog = 25;

[[noreturn]] void fail(PackageFault fault, std::string detail, std::uint64_t version = 0) {
    throw PackageError(fault, std::move(detail), version);
}

[[noreturn]] void damaged(std::string detail) { fail(PackageFault::Damaged, std::move(detail)); }

// The limit is worded in MiB: 268435456 >> 20 = 256.
std::string too_large_detail(const char* entry) {
    return std::string(entry) + " is larger than " + std::to_string(kMaxCollectionBytes >> 20) +
           " MiB uncompressed";
}

// ---- The zip ---------------------------------------------------------------

// A package already in memory, read through minizip's file functions.
struct MemoryFile {
    // Only a view: the caller's bytes must outlive the archive that reads them.
    std::string_view bytes;
    std::uint64_t at = 0;
};

// Hands back the opaque pointer, the MemoryFile, as the stream for the other callbacks; name and
// mode do not matter.
voidpf ZCALLBACK memory_open(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK memory_read(voidpf, voidpf stream, void* into, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // At the end a read gives 0 bytes; this test also keeps the subtraction below from wrapping.
    if (file->at >= file->bytes.size()) return 0;
    const std::uint64_t left = file->bytes.size() - file->at;
    const std::uint64_t got = std::min<std::uint64_t>(size, left);
    std::memcpy(into, file->bytes.data() + file->at, static_cast<std::size_t>(got));
    file->at += got;
    return static_cast<uLong>(got);
}

// The archive is only read, so a write reports that it took nothing.
uLong ZCALLBACK memory_write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memory_tell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->at; }

long ZCALLBACK memory_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->at; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->bytes.size(); break;
    default: return -1;
    }
    // Written without base + offset, which could wrap: in a 100-byte file at 80, an offset of 20
    // passes (80 > 80 is false) and 21 fails. Seeking from the end therefore allows only offset 0.
    if (offset > file->bytes.size() || base > file->bytes.size() - offset) return -1;
    file->at = base + offset;
    return 0;
}

int ZCALLBACK memory_close(voidpf, voidpf) { return 0; }

int ZCALLBACK memory_error(voidpf, voidpf) { return 0; }

// The archive, with the bytes it reads from when they are in memory.
struct Archive {
    unzFile zip = nullptr;
    // Null for a zip read from a file. On the heap, so that the pointer given to minizip stays
    // valid for the archive's life.
    std::unique_ptr<MemoryFile> memory;

    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive() {
        // Runs before `memory` is destroyed, as closing still calls the callbacks that take it.
        if (zip) unzClose(zip);
    }
};
using Zip = std::unique_ptr<Archive>;

// Where an entry's header sits in the zip's directory.
using EntryPlace = unz64_file_pos;

// An open entry; it counts what it gave, so that its end can be checked
// against the size and checksum the directory declares.
class Entry {
public:
    // The entry must already be open as the zip's current one; the constructor only takes over the
    // duty to close it.
    Entry(unzFile zip, std::uint64_t declared) : zip_(zip), declared_(declared) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        // Still open means that reading stopped early or threw; the checks at the end are then
        // skipped and the entry is only closed.
        if (open_) unzCloseCurrentFile(zip_);
    }

    // Some bytes of the entry; 0 at its end, once its size and checksum hold.
    std::size_t read_some(char* into, std::size_t size, const char* name) {
        // Asking again after the end is allowed and gives 0 again. Before it, `size` must be at
        // least 1, since a read of 0 bytes is taken as the end.
        if (!open_) return 0;
        // At most 2^30 bytes at once, so that the count fits the int that unzReadCurrentFile
        // returns.
        const unsigned ask = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        const int got = unzReadCurrentFile(zip_, into, ask);
        if (got < 0) damaged(std::string(name) + " is damaged (" + read_error(got) + ")");
        if (got > 0) {
            given_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        // Cleared before the checks below, which may throw: the destructor must not close the
        // entry a second time.
        open_ = false;
        if (given_ != declared_) {
            unzCloseCurrentFile(zip_);
            damaged(std::string(name) + " is damaged (its data ends early)");
        }
        // minizip compares the checksum as it closes an entry read in full, so this result is the
        // only sign of wrong content of the right length.
        if (unzCloseCurrentFile(zip_) == UNZ_CRCERROR) {
            damaged(std::string(name) + " is damaged (its checksum does not match)");
        }
        return 0;
    }

private:
    static std::string read_error(int code) {
        switch (code) {
        case Z_DATA_ERROR: return "its compressed data is invalid";
        case Z_MEM_ERROR: return "out of memory";
        case UNZ_ERRNO: return "it cannot be read";
        default: return "error " + std::to_string(code);
        }
    }

    unzFile zip_;
    std::uint64_t declared_;
    std::uint64_t given_ = 0;
    bool open_ = true;
};

// minizip cannot open a zip without the directory at its end, or with a
// directory that does not fit the file.
[[noreturn]] void zip_open_failed(bool starts_like_zip) {
    // A zip's directory sits at its end: without it a file that starts
    // like a zip has been cut short.
    if (starts_like_zip) damaged("the zip is truncated (its directory is missing)");
    fail(PackageFault::NotZip, "");
}

Zip open_zip_from_bytes(std::string_view bytes) {
    // Checked first, so that a later failure to open can be reported as a zip cut short, with
    // `true` below, rather than as something else.
    if (!looks_like_zip(bytes)) fail(PackageFault::NotZip, "");
    auto archive = std::make_unique<Archive>();
    archive->memory = std::make_unique<MemoryFile>(MemoryFile{bytes, 0});
    zlib_filefunc64_def functions{memory_open, memory_read,  memory_write,        memory_tell,
                                  memory_seek, memory_close, memory_error, archive->memory.get()};
    archive->zip = unzOpen2_64("", &functions);
    if (!archive->zip) zip_open_failed(true);
    return archive;
}

Zip open_zip_from_file(const std::string& path, bool starts_like_zip) {
    auto archive = std::make_unique<Archive>();
    archive->zip = unzOpen64(path.c_str());
    if (!archive->zip) {
        // Say why the file cannot be opened if that is what failed.
        errno = 0;
        // If the file can be opened here, reading it is not the trouble and the zip's structure
        // is; otherwise errno holds the system's reason.
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fclose(file);
        } else {
            fail(PackageFault::CannotRead, errno != 0 ? std::strerror(errno) : "it cannot be opened");
        }
        zip_open_failed(starts_like_zip);
    }
    return archive;
}

std::optional<EntryPlace> locate(Archive* archive, const char* name) {
    const int found = unzLocateFile(archive->zip, name, 1);  // 1: names match case and all
    // A missing entry is an ordinary answer that the callers decide on; other results mean that
    // the directory could not be walked.
    if (found == UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
    if (found != UNZ_OK) damaged("the zip's directory is damaged");
    EntryPlace place{};
    if (unzGetFilePos64(archive->zip, &place) != UNZ_OK) damaged("the zip's directory is damaged");
    return place;
}

unz_file_info64 entry_info(Archive* archive, const EntryPlace& place, const char* name) {
    // A copy, because unzGoToFilePos64 takes a pointer to a position that is not const.
    EntryPlace at = place;
    unz_file_info64 info{};
    if (unzGoToFilePos64(archive->zip, &at) != UNZ_OK ||
        unzGetCurrentFileInfo64(archive->zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        damaged(std::string(name) + " cannot be read from the zip (its directory entry is damaged)");
    }
    return info;
}

std::uint64_t declared_size(Archive* archive, const EntryPlace& place, const char* name) {
    return entry_info(archive, place, name).uncompressed_size;
}

constexpr uLong kEncrypted = 1;  // bit 0 of the general purpose flags
constexpr uLong kStored = 0;
constexpr uLong kDeflated = Z_DEFLATED;

std::unique_ptr<Entry> open_entry(Archive* archive, const EntryPlace& place, const char* name) {
    // Besides giving the flags and sizes, this moves the archive to the entry; unzOpenCurrentFile
    // below opens whatever entry is current.
    const unz_file_info64 info = entry_info(archive, place, name);
    if (info.flag & kEncrypted) {
        damaged(std::string(name) + " is stored in a way Anki does not write (it is encrypted)");
    }
    if (info.compression_method != kStored && info.compression_method != kDeflated) {
        damaged(std::string(name) + " is stored in a way Anki does not write (compression method " +
                std::to_string(info.compression_method) + ")");
    }
    if (unzOpenCurrentFile(archive->zip) != UNZ_OK) {
        damaged(std::string(name) + " cannot be read from the zip (its local header is damaged)");
    }
    // The size comes from the directory; read_some holds the bytes really given against it at the
    // end.
    return std::make_unique<Entry>(archive->zip, info.uncompressed_size);
}

// ---- The collection's bytes, handed to SQLite without a copy ---------------

// A buffer from SQLite's allocator, so that the database can take it over.
class SqliteBuffer {
public:
    SqliteBuffer() = default;
    SqliteBuffer(const SqliteBuffer&) = delete;
    SqliteBuffer& operator=(const SqliteBuffer&) = delete;
    // After release() this frees a null pointer, which SQLite allows and ignores.
    ~SqliteBuffer() { sqlite3_free(data_); }

    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) return;
        // On failure the old block stays valid and still belongs to data_, so the destructor frees
        // it as the exception passes.
        auto* grown = static_cast<unsigned char*>(sqlite3_realloc64(data_, capacity));
        if (!grown) damaged("the collection does not fit in memory");
        data_ = grown;
        capacity_ = capacity;
    }
    // Room for at least `more` bytes after the end, growing by half.
    char* room(std::size_t more, std::size_t limit) {
        if (size_ + more > capacity_) {
            // From empty, 65536 bytes asked give a capacity of 65536; full at that size, the next
            // request gives max(131072, 65536 + 32768 + 65536) = 163840. At `limit` growth stops,
            // and there may then be less than `more` bytes free, so callers go by free_space().
            reserve(std::min(limit, std::max(size_ + more, capacity_ + capacity_ / 2 + 65536)));
        }
        // Good until the next reserve or room, which may move the block. The bytes written here
        // count only once grow() is called with their number.
        return reinterpret_cast<char*>(data_) + size_;
    }
    std::size_t free_space() const { return capacity_ - size_; }
    void grow(std::size_t by) { size_ += by; }
    std::size_t size() const { return size_; }
    unsigned char* data() { return data_; }
    // Gives the block away with the duty to free it, and leaves the buffer empty. size() is 0
    // afterwards, so whoever needs the size must read it first.
    unsigned char* release() {
        unsigned char* out = data_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return out;
    }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

constexpr std::size_t kChunk = 1u << 16;

// A plain SQLite file in the zip (collection.anki21, collection.anki2).
void read_plain(Archive* archive, const EntryPlace& index, const char* name, SqliteBuffer& out) {
    const std::uint64_t declared = declared_size(archive, index, name);
    // Refused by its declared size before any memory is taken for it; this also bounds the reserve
    // below.
    if (declared > kMaxCollectionBytes) fail(PackageFault::CollectionTooLarge, too_large_detail(name));
    out.reserve(static_cast<std::size_t>(declared) + 1);
    const auto file = open_entry(archive, index, name);
    // The declared size is only a hint: the cap holds whatever the entry holds.
    for (;;) {
        // The limit is one byte above the cap: at exactly 268435456 bytes there is still a byte
        // free, so the next read can tell the entry's end from an entry that is too large. Without
        // it the read would ask for 0 bytes and pass for the end.
        char* into = out.room(kChunk, kMaxCollectionBytes + 1);
        const std::size_t want = std::min(kChunk, out.free_space());
        const std::size_t got = file->read_some(into, want, name);
        // read_some's 0 also means that size and checksum hold, so the loop must run up to it even
        // when the declared size has been reached.
        if (got == 0) break;
        out.grow(got);
        if (out.size() > kMaxCollectionBytes) fail(PackageFault::CollectionTooLarge, too_large_detail(name));
    }
}

struct DctxFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// collection.anki21b: a zstd stream inside a stored zip entry, decompressed
// as it is read.
void read_zstd(Archive* archive, const EntryPlace& index, const char* name, SqliteBuffer& out) {
    std::unique_ptr<ZSTD_DCtx, DctxFree> context(ZSTD_createDCtx());
    if (!context) damaged("the collection does not fit in memory");
    // 2^25 bytes are 32 MiB; a frame that needs a larger window makes ZSTD_decompressStream fail,
    // which is reported as damage below.
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, kMaxZstdWindowLog);
    const auto file = open_entry(archive, index, name);

    std::string input(kChunk, '\0');
    bool first = true;
    std::size_t last_hint = 1;  // ZSTD_decompressStream's 0: a frame ended where the input did
    for (;;) {
        const std::size_t got = file->read_some(input.data(), input.size(), name);
        if (got == 0) break;
        if (first) {
            // Only the first piece is examined; what follows is the decoder's to judge.
            if (got < kZstdMagic.size() || std::string_view(input.data(), kZstdMagic.size()) != kZstdMagic) {
                damaged(std::string(name) + " is not zstd-compressed");
            }
            // Most frames say how large they are: one allocation then.
            const unsigned long long content = ZSTD_getFrameContentSize(input.data(), got);
            // Both constants are huge values of the same unsigned type, so they are ruled out
            // before the comparison with the cap; otherwise a frame that does not state its size
            // would be refused as too large.
            if (content != ZSTD_CONTENTSIZE_UNKNOWN && content != ZSTD_CONTENTSIZE_ERROR) {
                if (content > kMaxCollectionBytes) fail(PackageFault::CollectionTooLarge, too_large_detail(name));
                out.reserve(static_cast<std::size_t>(content) + 1);
            }
            first = false;
        }
        ZSTD_inBuffer in{input.data(), got, 0};
        // One input piece can expand to many output pieces, so it is offered again, from in.pos
        // on, until the decoder has taken all of it.
        while (in.pos < in.size) {
            char* into = out.room(kChunk, kMaxCollectionBytes + 1);
            ZSTD_outBuffer dest{into, out.free_space(), 0};
            const std::size_t hint = ZSTD_decompressStream(context.get(), &dest, &in);
            if (ZSTD_isError(hint)) {
                damaged(std::string(name) + " is damaged (" + ZSTD_getErrorName(hint) + ")");
            }
            out.grow(dest.pos);
            last_hint = hint;
            // Checked after each step, since a frame's stated size may be absent: the output
            // passes the cap by one byte at most.
            if (out.size() > kMaxCollectionBytes) fail(PackageFault::CollectionTooLarge, too_large_detail(name));
        }
    }
    // Still true when the first read gave nothing: the entry holds 0 bytes.
    if (first) damaged(std::string(name) + " is empty");
    // Flush what the decoder still holds once the input is all in.
    while (last_hint != 0) {
        char* into = out.room(kChunk, kMaxCollectionBytes + 1);
        // Empty input: this asks only for output the decoder has kept back because the last buffer
        // was full.
        ZSTD_inBuffer in{nullptr, 0, 0};
        ZSTD_outBuffer dest{into, out.free_space(), 0};
        const std::size_t hint = ZSTD_decompressStream(context.get(), &dest, &in);
        if (ZSTD_isError(hint)) damaged(std::string(name) + " is damaged (" + ZSTD_getErrorName(hint) + ")");
        out.grow(dest.pos);
        if (out.size() > kMaxCollectionBytes) fail(PackageFault::CollectionTooLarge, too_large_detail(name));
        last_hint = hint;
        // Without input, a step that gives nothing will give nothing the next time either; leaving
        // with last_hint not 0 marks a frame whose end is missing.
        if (dest.pos == 0) break;
    }
    if (last_hint != 0) damaged(std::string(name) + " is truncated");
}

// The `meta` entry: a protocol buffer whose field 1 is the format version.
// Without it the package is of the legacy kinds, versions 1 and 2.
std::optional<std::uint64_t> package_version(Archive* archive) {
    const auto index = locate(archive, "meta");
    if (!index) return std::nullopt;
    if (declared_size(archive, *index, "meta") > kMaxMetaBytes) damaged("the meta entry is too large");
    const auto file = open_entry(archive, *index, "meta");
    // Room for one byte more than allowed, so that an entry whose declared size is too low is
    // noticed: size reaches 4097 only if it holds more than 4096 bytes.
    std::string bytes(kMaxMetaBytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const std::size_t got = file->read_some(bytes.data() + size, bytes.size() - size, "meta");
        if (got == 0) break;
        size += got;
    }
    if (size > kMaxMetaBytes) damaged("the meta entry is too large");

    std::size_t at = 0;
    // Reads a base-128 number at `at` and moves past it: 96 01 gives 22 + (1 << 7) = 150. Ten
    // bytes are the most, for shifts 0 to 63; input that ends within a number, or a number that
    // goes on longer, is damage.
    const auto varint = [&]() -> std::uint64_t {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= size) damaged("the meta entry is damaged");
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        damaged("the meta entry is damaged");
    };
    std::uint64_t version = 0;  // a missing field is 0, which no package format has
    while (at < size) {
        // The low three bits are the wire type, the rest the field number: key 08 is field 1 as a
        // varint.
        const std::uint64_t key = varint();
        const std::uint64_t field = key >> 3;
        switch (key & 7) {
        case 0: {
            const std::uint64_t value = varint();
            // If the field is repeated, the last value stands.
            if (field == 1) version = value;
            break;
        }
        case 1:
            if (size - at < 8) damaged("the meta entry is damaged");
            at += 8;
            break;
        case 2: {
            const std::uint64_t length = varint();
            // `at` never passes `size`, so the difference cannot wrap, whereas at + length could
            // for a length near 2^64. It also makes the cast below lossless.
            if (length > size - at) damaged("the meta entry is damaged");
            at += static_cast<std::size_t>(length);
            break;
        }
        case 5:
            if (size - at < 4) damaged("the meta entry is damaged");
            at += 4;
            break;
        default:
            // Without a known wire type the value's length is unknown, so the next field cannot be
            // found.
            damaged("the meta entry is damaged");
        }
    }
    return version;
}

// ---- The database ----------------------------------------------------------

struct DbCloser {
    // sqlite3_close refuses while statements are unfinalized, so each Statement has to be
    // destroyed before its Collection.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Anki declares names with its own case-insensitive collation; a query that
// compares them needs one by that name.
int unicase(void*, int left_size, const void* left, int right_size, const void* right) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    const int common = std::min(left_size, right_size);
    for (int i = 0; i < common; ++i) {
        // Only ASCII letters are folded, 'A' (65) to 'a' (97); bytes of other characters compare
        // as they are.
        const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (x != y) return x - y;
    }
    // With equal beginnings the shorter one sorts first: "Deck" against "deck1" gives 4 - 5 = -1.
    return left_size - right_size;
}

// One collection as a read-only SQLite database in memory, with helpers that turn a wrong column
// type or an SQLite error into PackageError, naming the entry it came from. The constructor
// empties the SqliteBuffer it is given. Views and triggers are switched off, so readers ask
// object_type for a real table before they query it.
class Collection {
public:
    Collection(SqliteBuffer& bytes, std::string name) : name_(std::move(name)) {
        const std::size_t size = bytes.size();
        // An SQLite header is 100 bytes long; the size test also covers the comparison and the
        // access to bytes 18 and 19 below.
        if (size < 100 || std::memcmp(bytes.data(), kSqliteMagic.data(), kSqliteMagic.size()) != 0) {
            damaged(name_ + " is not an SQLite database");
        }
        // A database left in WAL mode would make SQLite look for its -wal
        // file; in memory there is none, and the rollback mode reads the same.
        if (bytes.data()[18] == 2) bytes.data()[18] = 1;
        if (bytes.data()[19] == 2) bytes.data()[19] = 1;

        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        // Taken over before the result is checked, because SQLite usually gives a handle even for
        // a failed open, and that must be closed too.
        db_.reset(raw);
        if (opened != SQLITE_OK) damaged("the collection cannot be opened");
        // A database from anywhere: nothing in its schema runs with our trust.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // Set before the database is loaded, so that these settings hold from its first query on.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        // No string, blob or row may exceed 256 MiB, which also keeps the lengths cast to int
        // elsewhere in range.
        sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<std::size_t>(kMaxCollectionBytes, 1u << 30)));
        sqlite3_create_collation(raw, "unicase", SQLITE_UTF8, nullptr, unicase);

        // Taken from `size`, read at the top, because release() in the call below resets the
        // buffer's own size to 0.
        const auto capacity = static_cast<sqlite3_int64>(size);
        // SQLite owns the buffer from here on, and frees it even when this fails.
        const int loaded = sqlite3_deserialize(raw, "main", bytes.release(), capacity, capacity,
                                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
        if (loaded != SQLITE_OK) damaged(name_ + " is damaged (" + sqlite3_errstr(loaded) + ")");
        // Makes SQLite check the cells of each page as it loads it, so that a malformed page shows
        // up as an error in step().
        run("PRAGMA cell_size_check = ON");
    }

    // The type of a schema object ("table", "index"...), empty when absent.
    std::string object_type(const char* name) {
        auto statement = prepare("SELECT type FROM sqlite_schema WHERE name = ?1");
        // SQLITE_STATIC makes no copy: the name must stay valid until the statement is done.
        sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
        std::string type;
        while (step(statement.get())) type = text(statement.get(), 0, "the schema");
        return type;
    }

    Statement prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (const int result = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr); result != SQLITE_OK) {
            sqlite3_finalize(raw);
            // The low byte is the primary code: an extended 267 & 0xFF is 11, SQLITE_CORRUPT.
            // Corruption is reported as damage, anything else, such as a missing column, as a
            // database that is not Anki's.
            const int code = result & 0xFF;
            if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
                damaged(name_ + " is damaged (" + sqlite3_errmsg(db_.get()) + ")");
            }
            damaged(name_ + " is not an Anki collection (" + sqlite3_errmsg(db_.get()) + ")");
        }
        return Statement(raw);
    }

    // True for a row; false at the end. A corrupt page is a damaged collection.
    bool step(sqlite3_stmt* statement) {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        damaged(name_ + " is damaged (" + sqlite3_errmsg(db_.get()) + ")");
    }

    void run(const char* sql) {
        auto statement = prepare(sql);
        while (step(statement.get())) {
        }
    }

    std::int64_t integer(sqlite3_stmt* statement, int column, const char* what) {
        // Checked first, since sqlite3_column_int64 would quietly convert: the text 'abc' would
        // become 0.
        if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) damaged(name_ + ": " + what + " is not a number");
        return sqlite3_column_int64(statement, column);
    }

    std::string text(sqlite3_stmt* statement, int column, const char* what) {
        // The type is read before the value, as fetching a value may convert it. NULL gets a
        // message of its own, and numbers are refused rather than turned into text.
        const int type = sqlite3_column_type(statement, column);
        if (type == SQLITE_NULL) damaged(name_ + ": " + what + " is missing");
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) damaged(name_ + ": " + what + " is not text");
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        // SQLite gives a null pointer for a blob of length 0; that counts as empty text, not as
        // missing.
        return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
    }

    const std::string& name() const { return name_; }

private:
    // Declared before db_, so the database is closed first on destruction.
    std::string name_;
    Db db_;
};

std::string checked_utf8(Collection& collection, std::string value, const char* what) {
    // The value is returned unchanged; decoding it serves only as the test.
    if (!text::decode_utf8(value)) damaged(collection.name() + ": " + what + " is not UTF-8 text");
    return value;
}

// Decks live in their own table since Anki 2.1.28, with 0x1F between the
// levels of a name; older collections keep them as JSON in `col`.
std::map<std::int64_t, std::string> read_decks(Collection& collection) {
    // Keyed by deck id. Should an id occur twice, the later name replaces the earlier one.
    std::map<std::int64_t, std::string> decks;
    const std::string type = collection.object_type("decks");
    if (type == "table") {
        auto statement = collection.prepare("SELECT id, name FROM decks");
        while (collection.step(statement.get())) {
            const std::int64_t id = collection.integer(statement.get(), 0, "a deck's id");
            std::string name = checked_utf8(collection, collection.text(statement.get(), 1, "a deck's name"),
                                            "a deck's name");
            std::string shown;
            for (const char c : name) {
                // "Spanish", 0x1F, "Verbs" becomes "Spanish::Verbs", the form in which find_deck
                // compares names.
                if (c == '\x1F') {
                    shown += "::";
                } else {
                    shown += c;
                }
            }
            decks[id] = std::move(shown);
        }
        return decks;
    }
    // Something else by that name, a view for instance, is an error and not a reason to fall back
    // to the JSON in `col`.
    if (!type.empty()) damaged(collection.name() + ": decks is not a table");
    if (collection.object_type("col") != "table") damaged(collection.name() + " is not an Anki collection (no decks)");
    // Declared outside the blocks below because the statements bind it without a copy: it must
    // stay unchanged and outlive them.
    std::string json;
    {
        auto statement = collection.prepare("SELECT decks FROM col ORDER BY id LIMIT 1");
        if (!collection.step(statement.get())) damaged(collection.name() + " is not an Anki collection (no decks)");
        json = checked_utf8(collection, collection.text(statement.get(), 0, "the deck list"), "the deck list");
    }
    {
        // Tested on its own so that broken JSON gets a message about the deck list instead of a
        // general SQLite error from json_each.
        auto valid = collection.prepare("SELECT json_valid(?1)");
        sqlite3_bind_text(valid.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
        if (!collection.step(valid.get()) || sqlite3_column_int(valid.get(), 0) != 1) {
            damaged(collection.name() + ": the deck list is damaged");
        }
    }
    // The list is an object whose keys are the deck ids. For valid JSON of another kind, such as
    // an array, the condition yields no rows and the result is empty.
    auto statement = collection.prepare(
        "SELECT key, json_extract(value, '$.name') FROM json_each(?1) WHERE json_type(?1) = 'object'");
    sqlite3_bind_text(statement.get(), 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
    while (collection.step(statement.get())) {
        const std::string key = collection.text(statement.get(), 0, "a deck's id");
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        // Both tests are needed: "12x" parses as 12 without an error but stops before the end,
        // while an empty key or one too large for 64 bits sets the error.
        if (error != std::errc() || end != key.data() + key.size()) damaged(collection.name() + ": a deck's id is not a number");
        decks[id] = checked_utf8(collection, collection.text(statement.get(), 1, "a deck's name"), "a deck's name");
    }
    return decks;
}

// Fills the Package in a fixed order: notes by rising id, decks sorted by name, then the links
// between them from the cards. The links are positions in package.decks, so the decks must not be
// reordered once they are made.
Package read_collection(Collection& collection) {
    Package package;
    package.collection = collection.name();
    // Checked up front, so that a database without these tables is named as not Anki's before any
    // query on them.
    for (const char* table : {"notes", "cards"}) {
        if (collection.object_type(table) != "table") {
            damaged(collection.name() + " is not an Anki collection (no " + table + " table)");
        }
    }

    {
        auto statement = collection.prepare("SELECT id, flds FROM notes ORDER BY id");
        while (collection.step(statement.get())) {
            Note note;
            note.id = collection.integer(statement.get(), 0, "a note's id");
            // Anki gives every note an id of its own; a damaged index could
            // even give them out of order.
            if (!package.notes.empty() && note.id <= package.notes.back().id) {
                damaged(collection.name() + ": two notes share an id, or the notes are out of order");
            }
            const std::string fields =
                checked_utf8(collection, collection.text(statement.get(), 1, "a note's field list"), "a note's field list");
            // For "a", "b" and "c" joined by 0x1F, first_end is 1 and second_end is 3: first is
            // "a", second is the one byte from 2, and the count is 2 separators + 1 = 3. Without a
            // separator the whole text is first, the count is 1 and second is left as it was.
            const std::size_t first_end = fields.find('\x1F');
            note.field_count = static_cast<std::size_t>(std::count(fields.begin(), fields.end(), '\x1F')) + 1;
            note.first = fields.substr(0, first_end);
            if (first_end != std::string::npos) {
                const std::size_t second_end = fields.find('\x1F', first_end + 1);
                note.second = fields.substr(first_end + 1, second_end == std::string::npos
                                                               ? std::string::npos
                                                               : second_end - first_end - 1);
            }
            package.notes.push_back(std::move(note));
        }
    }

    const auto names = read_decks(collection);
    // The third value, the deck's count of notes, starts at 0 and is raised as the cards are read.
    for (const auto& [id, name] : names) package.decks.push_back({id, name, 0});
    std::sort(package.decks.begin(), package.decks.end(),
              [](const Deck& a, const Deck& b) { return a.name < b.name; });
    std::map<std::int64_t, std::size_t> deck_index;
    // Built after the sort, because it maps each deck's id to its final position.
    for (std::size_t i = 0; i < package.decks.size(); ++i) deck_index[package.decks[i].id] = i;
    // Lets each card find its note without a search through all of them.
    std::map<std::int64_t, std::size_t> note_index;
    for (std::size_t i = 0; i < package.notes.size(); ++i) note_index[package.notes[i].id] = i;

    // A card in a filtered deck keeps its home deck in odid.
    auto statement = collection.prepare(
        "SELECT DISTINCT nid, CASE WHEN odid != 0 THEN odid ELSE did END FROM cards ORDER BY nid");
    while (collection.step(statement.get())) {
        const std::int64_t nid = collection.integer(statement.get(), 0, "a card's note");
        const std::int64_t did = collection.integer(statement.get(), 1, "a card's deck");
        const auto note = note_index.find(nid);
        const auto deck = deck_index.find(did);
        if (note == note_index.end() || deck == deck_index.end()) continue;  // Anki's own check drops these
        auto& decks = package.notes[note->second].decks;
        // DISTINCT already merges a note's cards in one deck; this check still holds a deck to one
        // mention and one count for a note. A note with cards in two decks counts in both.
        if (std::find(decks.begin(), decks.end(), deck->second) == decks.end()) {
            decks.push_back(deck->second);
            ++package.decks[deck->second].notes;
        }
    }
    return package;
}

Package read_package_from(Archive* archive) {
    const auto version = package_version(archive);
    // Version 0 means that the entry has no version field, and it is refused like one that is too
    // new. Without a meta entry the check is skipped and the zip is read as a legacy package.
    if (version && (*version == 0 || *version > kNewestPackageVersion)) {
        fail(PackageFault::NewerFormat, "", *version);
    }
    for (const char* name : kCollections) {
        const auto index = locate(archive, name);
        if (!index) continue;
        SqliteBuffer bytes;
        if (std::string_view(name) == "collection.anki21b") {
            read_zstd(archive, *index, name, bytes);
        } else {
            // collection.anki21b comes first in the list, so getting here means that it is absent,
            // though the newest format needs it. An absent version compares unequal and passes.
            if (version == kNewestPackageVersion) damaged("collection.anki21b is missing");
            read_plain(archive, *index, name, bytes);
        }
        // Takes the database out of `bytes`. The result is built from copies, so the Collection
        // may go once read_collection returns.
        Collection collection(bytes, name);
        return read_collection(collection);
    }
    fail(PackageFault::NotPackage, "");
}

}  // namespace

// The signatures are those of a local file header and of the end record, with which a zip without
// entries begins. Input shorter than four bytes gives a shorter view, so it matches neither.
bool looks_like_zip(std::string_view bytes) {
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

// The bytes are read in place and are needed only until this returns.
Package read_package(std::string_view bytes) {
    Zip archive = open_zip_from_bytes(bytes);
    return read_package_from(archive.get());
}

Package read_package_file(const std::string& path) {
    // Only the first bytes tell a cut-off zip from something else entirely.
    std::string start(4, '\0');
    {
        std::ifstream file(path, std::ios::binary);
        file.read(start.data(), static_cast<std::streamsize>(start.size()));
        // Cut to what was read, so a shorter file is not compared with padding. A file that cannot
        // be opened leaves this empty, and opening the zip then reports the reason.
        start.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    }
    Zip archive = open_zip_from_file(path, looks_like_zip(start));
    return read_package_from(archive.get());
}

// The whole name must match exactly, case included; of several decks with one name, the first is
// given.
std::optional<std::size_t> find_deck(const Package& package, std::string_view name) {
    for (std::size_t i = 0; i < package.decks.size(); ++i) {
        if (package.decks[i].name == name) return i;
    }
    return std::nullopt;
}

// `deck` is a position in package.decks, as find_deck gives it; without one, the notes of the
// whole package are taken.
PackageCards import_package(const Package& package, std::optional<std::size_t> deck, const ImportOptions& options) {
    PackageCards out;
    std::vector<HtmlNote> notes;
    for (std::size_t i = 0; i < package.notes.size(); ++i) {
        const Note& note = package.notes[i];
        // Only notes linked to this very deck pass: choosing "Spanish" does not bring in those
        // found only in "Spanish::Verbs".
        if (deck && std::find(note.decks.begin(), note.decks.end(), *deck) == note.decks.end()) continue;
        ++out.notes;
        // A card needs two sides. Such a note is counted in out.notes as well as in one_field, so
        // 10 notes with 2 of these hand 8 on.
        if (note.field_count < 2) {
            ++out.one_field;
            continue;
        }
        // Numbered from 1 by place in the whole package, so skipped notes leave gaps: if the
        // second of three is skipped, the others stay 1 and 3.
        notes.push_back({i + 1, note.first, note.second});
    }
    out.imported = import_html_notes(notes, options);
    // Past the most cards asked for, sides are only counted, not converted.
    if (out.imported.card_count <= options.max_cards) out.empty = notes.size() - out.imported.card_count;
    return out;
}

}  // namespace quizdeck::anki
