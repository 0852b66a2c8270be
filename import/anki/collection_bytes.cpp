#include "import/anki/collection_bytes.h"

#include <sqlite3.h>
#include <zstd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "import/anki/package_error.h"

namespace quizdeck::anki {
namespace {

// The collection is the zip entry that a package reads whole.
static_assert(kMaxCollectionBytes == kMaxEntryBytes);

constexpr std::string_view kZstdMagic{"\x28\xB5\x2F\xFD", 4};
// zstd's window is memory the decoder must hold; Anki's level never needs
// more than a few MiB, a hostile frame could ask for far more.
constexpr int kMaxZstdWindowLog = 25;
constexpr std::size_t kChunk = 1u << 16;
// A zstd stream up to this size is read whole before it is decompressed:
// one pass then, straight into the collection's bytes, with no window of the
// decoder's own to fill and copy out of.
constexpr std::uint64_t kWholeStream = 4u << 20;

[[noreturn]] void too_large(const char* entry) {
    fail(PackageFault::CollectionTooLarge,
         std::string(entry) + " is larger than " + std::to_string(kMaxCollectionBytes >> 20) + " MiB uncompressed");
}

// A plain SQLite file in the zip (collection.anki21, collection.anki2).
void read_plain(Zip& zip, const EntryPlace& place, const char* name, SqliteBuffer& out) {
    const std::uint64_t declared = zip.declared_size(place, name);
    if (declared > kMaxCollectionBytes) too_large(name);
    out.reserve(static_cast<std::size_t>(declared) + 1);
    const auto file = zip.open_entry(place, name);
    // The declared size is only a hint: the cap holds whatever the entry holds.
    for (;;) {
        char* into = out.room(kChunk, kMaxCollectionBytes + 1);
        const std::size_t want = std::min(kChunk, out.free_space());
        const std::size_t got = file->read_some(into, want, name);
        if (got == 0) break;
        out.grow(got);
        if (out.size() > kMaxCollectionBytes) too_large(name);
    }
}

struct DctxFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// collection.anki21b: a zstd stream inside a stored zip entry, decompressed
// as it is read.
void read_zstd(Zip& zip, const EntryPlace& place, const char* name, SqliteBuffer& out) {
    std::unique_ptr<ZSTD_DCtx, DctxFree> context(ZSTD_createDCtx());
    if (!context) memory_exhausted(name);
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, kMaxZstdWindowLog);
    const auto input_size =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(zip.declared_size(place, name), kChunk, kWholeStream));
    const auto file = zip.open_entry(place, name);

    const std::unique_ptr<char[]> input(new char[input_size]);  // not zeroed: it is read into
    bool first = true;
    std::size_t last_hint = 1;  // ZSTD_decompressStream's 0: a frame ended where the input did
    for (;;) {
        const std::size_t got = file->read_some(input.get(), input_size, name);
        if (got == 0) break;
        if (first) {
            if (got < kZstdMagic.size() || std::string_view(input.get(), kZstdMagic.size()) != kZstdMagic) {
                damaged(std::string(name) + " is not zstd-compressed");
            }
            // Most frames say how large they are: one allocation then.
            const unsigned long long content = ZSTD_getFrameContentSize(input.get(), got);
            if (content != ZSTD_CONTENTSIZE_UNKNOWN && content != ZSTD_CONTENTSIZE_ERROR) {
                if (content > kMaxCollectionBytes) too_large(name);
                out.reserve(static_cast<std::size_t>(content) + 1);
            }
            first = false;
        }
        ZSTD_inBuffer in{input.get(), got, 0};
        while (in.pos < in.size) {
            char* into = out.room(kChunk, kMaxCollectionBytes + 1);
            ZSTD_outBuffer dest{into, out.free_space(), 0};
            const std::size_t hint = ZSTD_decompressStream(context.get(), &dest, &in);
            if (ZSTD_isError(hint)) {
                damaged(std::string(name) + " is damaged (" + ZSTD_getErrorName(hint) + ")");
            }
            out.grow(dest.pos);
            last_hint = hint;
            if (out.size() > kMaxCollectionBytes) too_large(name);
        }
    }
    if (first) damaged(std::string(name) + " is empty");
    // Flush what the decoder still holds once the input is all in.
    while (last_hint != 0) {
        char* into = out.room(kChunk, kMaxCollectionBytes + 1);
        ZSTD_inBuffer in{nullptr, 0, 0};
        ZSTD_outBuffer dest{into, out.free_space(), 0};
        const std::size_t hint = ZSTD_decompressStream(context.get(), &dest, &in);
        if (ZSTD_isError(hint)) damaged(std::string(name) + " is damaged (" + ZSTD_getErrorName(hint) + ")");
        out.grow(dest.pos);
        if (out.size() > kMaxCollectionBytes) too_large(name);
        last_hint = hint;
        if (dest.pos == 0) break;
    }
    if (last_hint != 0) damaged(std::string(name) + " is truncated");
}

}  // namespace

void memory_exhausted(const std::string& entry) {
    const sqlite3_int64 limit = sqlite3_hard_heap_limit64(-1);
    if (limit <= 0) too_demanding(entry + " does not fit in memory");
    too_demanding(entry + " needs more than " + std::to_string(limit >> 20) + " MiB of memory");
}

SqliteBuffer::~SqliteBuffer() { sqlite3_free(data_); }

void SqliteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto* grown = static_cast<unsigned char*>(sqlite3_realloc64(data_, capacity));
    if (!grown) memory_exhausted(entry_);
    data_ = grown;
    capacity_ = capacity;
}

char* SqliteBuffer::room(std::size_t more, std::size_t limit) {
    if (size_ + more > capacity_) {
        reserve(std::min(limit, std::max(size_ + more, capacity_ + capacity_ / 2 + 65536)));
    }
    return reinterpret_cast<char*>(data_) + size_;
}

unsigned char* SqliteBuffer::release() {
    unsigned char* out = data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    return out;
}

void read_collection_bytes(Zip& zip, const EntryPlace& place, const CollectionEntry& entry, SqliteBuffer& out) {
    if (entry.zstd) read_zstd(zip, place, entry.name, out);
    else read_plain(zip, place, entry.name, out);
}

}  // namespace quizdeck::anki
