/*
 * Opens a zip from memory or from a file through minizip, which reaches the bytes by the callbacks
 * here, and hands out its entries as checked streams. A caller locates an entry, may ask its
 * declared size, opens it and calls read_some until it returns 0; size and checksum are settled at
 * that last call, so data read before it is still unproven. minizip has one current entry for the
 * whole zip, which looking up and opening both move, so entries are read one after another. Faults
 * are thrown as ZipError.
 */
#include "import/zip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "import/zip_signature.h"

namespace quizdeck {
namespace {

[[noreturn]] void damaged(std::string detail) { throw ZipError(ZipFault::Damaged, std::move(detail)); }

// The MemoryFile passed as `opaque` serves as the stream itself, so the other callbacks cast the
// stream back to it.
voidpf ZCALLBACK memory_open(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK memory_read(voidpf, voidpf stream, void* into, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // Tested first because the subtraction below is unsigned and would wrap for a position past
    // the end. A read across the end comes back short: 5 bytes asked at 8 of 10 gives 2.
    if (file->at >= file->bytes.size()) return 0;
    const std::uint64_t left = file->bytes.size() - file->at;
    const std::uint64_t got = std::min<std::uint64_t>(size, left);
    std::memcpy(into, file->bytes.data() + file->at, static_cast<std::size_t>(got));
    file->at += got;
    return static_cast<uLong>(got);
}

uLong ZCALLBACK memory_write(voidpf, voidpf stream, const void* from, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (!file->written) return 0;
    std::string& target = *file->written;
    // Grows the target just as far as the write reaches: 5 bytes at 8 of 10 makes it 13. A write
    // further back overwrites what is there.
    if (file->at + size > target.size()) target.resize(static_cast<std::size_t>(file->at + size));
    std::memcpy(target.data() + file->at, from, size);
    file->at += size;
    // Growing may have moved the string's storage, so the view that reads and seeks use is taken
    // anew.
    file->bytes = target;
    return size;
}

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
    // Written as two comparisons so that base + offset cannot wrap. With 100 bytes and a base of
    // 60, an offset of 40 lands on the end and 41 is refused.
    if (offset > file->bytes.size() || base > file->bytes.size() - offset) return -1;
    file->at = base + offset;
    return 0;
}

int ZCALLBACK memory_close(voidpf, voidpf) { return 0; }

// A file through minizip's own functions, with a buffer that a seek into
// it keeps: the directory is read in small pieces with a seek before each
// entry, a system call each without it (two million for a million entries).
voidpf ZCALLBACK buffered_open(voidpf opaque, const void* name, int mode) {
    auto* file = static_cast<BufferedFile*>(opaque);
    file->stream = file->inner.zopen64_file(file->inner.opaque, name, mode);
    if (!file->stream) return nullptr;
    // The size is found by going to the end. That leaves the real position there, which does no
    // harm: `at` is the position callers see, and buffered_read seeks before each fill.
    if (file->inner.zseek64_file(file->inner.opaque, file->stream, 0, ZLIB_FILEFUNC_SEEK_END) == 0) {
        file->size = file->inner.ztell64_file(file->inner.opaque, file->stream);
    }
    return file;
}

// Copies what the buffer holds of the range wanted, and refills it for the rest until the request
// is met, the file ends or a read fails. The caller is told how many bytes it got, which may be
// fewer than it asked for.
uLong ZCALLBACK buffered_read(voidpf, voidpf stream, void* into, uLong size) {
    auto* file = static_cast<BufferedFile*>(stream);
    auto* out = static_cast<char*>(into);
    uLong given = 0;
    while (given < size) {
        if (file->at >= file->buffer_at && file->at - file->buffer_at < file->buffered) {
            const std::size_t from = static_cast<std::size_t>(file->at - file->buffer_at);
            const std::size_t n = std::min<std::size_t>(size - given, file->buffered - from);
            std::memcpy(out + given, file->buffer.data() + from, n);
            given += static_cast<uLong>(n);
            file->at += n;
            continue;
        }
        // Looking for the directory, minizip walks back from the end a
        // kilobyte at a time: a read before the buffer fills it with what
        // comes before, ending where this read ends, so that the next steps
        // back find their bytes in it.
        const std::uint64_t wanted = size - given;
        const bool back = file->buffered != 0 && file->at < file->buffer_at && wanted <= file->buffer.size();
        // With a buffer of 100 bytes holding 900 to 999, a read of 10 at 895 fills it from 805, so
        // it ends at 904 with that read. Near the front of the file the start is held at 0. A read
        // longer than the buffer fills forward from `at` instead.
        const std::uint64_t start =
            back ? (file->at + wanted > file->buffer.size() ? file->at + wanted - file->buffer.size() : 0) : file->at;
        if (file->inner.zseek64_file(file->inner.opaque, file->stream, start, ZLIB_FILEFUNC_SEEK_SET) != 0) break;
        file->buffer_at = start;
        file->buffered = file->inner.zread_file(file->inner.opaque, file->stream, file->buffer.data(),
                                                static_cast<uLong>(file->buffer.size()));
        // A fill that does not reach `at` can give nothing, and trying again would loop for ever.
        // Past this test the next round copies at least one byte.
        if (file->buffered == 0 || file->at - file->buffer_at >= file->buffered) break;
    }
    return given;
}

uLong ZCALLBACK buffered_write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK buffered_tell(voidpf, voidpf stream) { return static_cast<BufferedFile*>(stream)->at; }

// Setting or moving the position touches no file, which is what saves the system calls. An offset
// past the end is accepted here and shows as a short read later; only a seek from the end asks the
// file.
long ZCALLBACK buffered_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<BufferedFile*>(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: file->at = offset; return 0;
    case ZLIB_FILEFUNC_SEEK_CUR: file->at += offset; return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        if (file->inner.zseek64_file(file->inner.opaque, file->stream, offset, origin) != 0) return -1;
        file->at = file->inner.ztell64_file(file->inner.opaque, file->stream);
        return 0;
    default: return -1;
    }
}

int ZCALLBACK buffered_close(voidpf, voidpf stream) {
    auto* file = static_cast<BufferedFile*>(stream);
    return file->inner.zclose_file(file->inner.opaque, file->stream);
}

int ZCALLBACK buffered_error(voidpf, voidpf stream) {
    auto* file = static_cast<BufferedFile*>(stream);
    return file->inner.zerror_file(file->inner.opaque, file->stream);
}

int ZCALLBACK memory_error(voidpf, voidpf) { return 0; }

std::string read_error(int code) {
    switch (code) {
    case Z_DATA_ERROR: return "its compressed data is invalid";
    case Z_MEM_ERROR: return "out of memory";
    case UNZ_ERRNO: return "it cannot be read";
    default: return "error " + std::to_string(code);
    }
}

// minizip cannot open a zip without the directory at its end, or with a
// directory that does not fit the file.
[[noreturn]] void zip_open_failed(bool starts_like_zip) {
    // A zip's directory sits at its end: without it a file that starts
    // like a zip has been cut short.
    if (starts_like_zip) damaged("the zip is truncated (its directory is missing)");
    throw ZipError(ZipFault::NotZip, "");
}

constexpr uLong kEncrypted = 1;  // bit 0 of the general purpose flags
constexpr uLong kStored = 0;
constexpr uLong kDeflated = Z_DEFLATED;

}  // namespace

// The table keeps the address of `file`, which must therefore outlive the handle opened with it
// and stay where it is.
zlib_filefunc64_def memory_file_functions(MemoryFile& file) {
    return {memory_open, memory_read, memory_write, memory_tell, memory_seek, memory_close, memory_error, &file};
}

Entry::~Entry() {
    // Still open here means the entry was left before its end; nothing is checked then, as a
    // destructor has no good way to report it.
    if (open_) unzCloseCurrentFile(zip_);
}

// Reads by one of two ways: straight from the zip's bytes for a stored entry (read_at_ is set),
// otherwise through minizip, which inflates. A return of 0 is the end and every failure throws.
// `size` must be above 0, since a read of nothing is taken for the end of the data.
std::size_t Entry::read_some(char* into, std::size_t size, const char* name) {
    if (!open_) return 0;
    if (read_at_) {
        if (given_ < declared_) {
            // What is left of the declared size bounds the read, which keeps it out of the bytes
            // after the entry; the 1 GiB cap keeps the count within crc32's length type.
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>({size, declared_ - given_, 1u << 30}));
            const std::size_t got = read_at_(data_at_ + given_, into, want);
            if (got == 0) damaged(std::string(name) + " is damaged (its data ends early)");
            computed_ = crc32(computed_, reinterpret_cast<const Bytef*>(into), static_cast<uInt>(got));
            given_ += got;
            return got;
        }
        open_ = false;
        unzCloseCurrentFile(zip_);
        // minizip has not seen these bytes, so the checksum kept up along the way is compared here
        // with the directory's.
        if (computed_ != crc_) damaged(std::string(name) + " is damaged (its checksum does not match)");
        return 0;
    }
    // minizip returns the count as an int, where a negative value is an error: 1 GiB fits in it.
    const unsigned ask = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    const int got = unzReadCurrentFile(zip_, into, ask);
    if (got < 0) damaged(std::string(name) + " is damaged (" + read_error(got) + ")");
    if (got > 0) {
        given_ += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }
    open_ = false;
    // Compared before closing, because minizip checks the checksum only once all the declared
    // bytes were read: data that stops short would otherwise close without an error.
    if (given_ != declared_) {
        unzCloseCurrentFile(zip_);
        damaged(std::string(name) + " is damaged (its data ends early)");
    }
    if (unzCloseCurrentFile(zip_) == UNZ_CRCERROR) {
        damaged(std::string(name) + " is damaged (its checksum does not match)");
    }
    return 0;
}

// The bytes are viewed, not copied: they must outlive the Zip.
std::unique_ptr<Zip> Zip::from_bytes(std::string_view bytes, std::string writer) {
    if (!anki::looks_like_zip(bytes)) throw ZipError(ZipFault::NotZip, "");
    std::unique_ptr<Zip> zip(new Zip());
    zip->writer_ = std::move(writer);
    zip->memory_ = std::make_unique<MemoryFile>(MemoryFile{bytes});
    zlib_filefunc64_def functions = memory_file_functions(*zip->memory_);
    zip->zip_ = unzOpen2_64("", &functions);
    // The signature was found above, so a failure to open means the directory at the end is
    // missing or does not fit.
    if (!zip->zip_) zip_open_failed(true);
    return zip;
}

std::unique_ptr<Zip> Zip::from_file(const std::string& path, bool starts_like_zip, std::string writer) {
    std::unique_ptr<Zip> zip(new Zip());
    zip->writer_ = std::move(writer);
    zip->file_ = std::make_unique<BufferedFile>();
    fill_fopen64_filefunc(&zip->file_->inner);
    zlib_filefunc64_def functions = {buffered_open, buffered_read, buffered_write, buffered_tell,
                                     buffered_seek, buffered_close, buffered_error, zip->file_.get()};
    zip->zip_ = unzOpen2_64(path.c_str(), &functions);
    if (!zip->zip_) {
        // Say why the file cannot be opened if that is what failed.
        errno = 0;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fclose(file);
        } else {
            // errno was cleared before fopen, so a value here is from this attempt; where fopen
            // sets none, the plain wording stands in.
            throw ZipError(ZipFault::CannotRead, errno != 0 ? std::strerror(errno) : "it cannot be opened");
        }
        zip_open_failed(starts_like_zip);
    }
    return zip;
}

std::uint64_t Zip::size() const { return memory_ ? memory_->bytes.size() : file_->size; }

Zip::~Zip() {
    // Done while memory_ or file_ still exists, as closing calls back into them.
    if (zip_) unzClose(zip_);
}

// Finds several names in one walk of the directory, where locate would scan it for each. A name
// not found stays in the map as empty, which lets locate answer "none" without a scan. Names must
// be under 256 bytes to be found.
void Zip::look_up(std::initializer_list<const char*> names) {
    for (const char* name : names) looked_up_.emplace(name, std::nullopt);
    std::size_t left = looked_up_.size();
    char name[256];  // longer names are none of those looked up
    for (int at = unzGoToFirstFile(zip_); at != UNZ_END_OF_LIST_OF_FILE && left > 0; at = unzGoToNextFile(zip_)) {
        unz_file_info64 info{};
        if (at != UNZ_OK || unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            damaged("the zip's directory is damaged");
        }
        // minizip cuts a longer name to the buffer but gives its full length, so a view of that
        // length would run past the array.
        if (info.size_filename >= sizeof name) continue;
        const auto wanted = looked_up_.find(std::string_view(name, info.size_filename));
        // The first entry of a name wins when the directory holds it twice, and `left` goes down
        // once for each name.
        if (wanted == looked_up_.end() || wanted->second) continue;
        EntryPlace place{};
        if (unzGetFilePos64(zip_, &place) != UNZ_OK) damaged("the zip's directory is damaged");
        wanted->second = place;
        --left;
    }
}

std::optional<EntryPlace> Zip::locate(const char* name) {
    if (const auto known = looked_up_.find(std::string_view(name)); known != looked_up_.end()) return known->second;
    const int found = unzLocateFile(zip_, name, 1);  // 1: names match case and all
    if (found == UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
    if (found != UNZ_OK) damaged("the zip's directory is damaged");
    EntryPlace place{};
    if (unzGetFilePos64(zip_, &place) != UNZ_OK) damaged("the zip's directory is damaged");
    return place;
}

// Also makes the entry minizip's current one, which open_entry relies on: unzOpenCurrentFile opens
// whatever is current.
unz_file_info64 Zip::entry_info(const EntryPlace& place, const char* name) {
    EntryPlace at = place;
    unz_file_info64 info{};
    if (unzGoToFilePos64(zip_, &at) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        damaged(std::string(name) + " cannot be read from the zip (its directory entry is damaged)");
    }
    return info;
}

std::uint64_t Zip::declared_size(const EntryPlace& place, const char* name) {
    return entry_info(place, name).uncompressed_size;
}

std::unique_ptr<Entry> Zip::open_entry(const EntryPlace& place, const char* name) {
    const unz_file_info64 info = entry_info(place, name);
    if (info.flag & kEncrypted) {
        damaged(std::string(name) + " is stored in a way " + writer_ + " does not write (it is encrypted)");
    }
    if (info.compression_method != kStored && info.compression_method != kDeflated) {
        damaged(std::string(name) + " is stored in a way " + writer_ + " does not write (compression method " +
                std::to_string(info.compression_method) + ")");
    }
    if (unzOpenCurrentFile(zip_) != UNZ_OK) {
        damaged(std::string(name) + " cannot be read from the zip (its local header is damaged)");
    }
    // A stored entry lies in the zip as it is, so its bytes can be read without minizip's buffer
    // between. If the two sizes differ, or minizip gives no position for the data, the entry takes
    // the ordinary way below.
    if (info.compression_method == kStored && info.compressed_size == info.uncompressed_size) {
        if (const ZPOS64_T data_at = unzGetCurrentFileZStreamPos64(zip_); data_at != 0) {
            // The entry calls back into this Zip, which must outlive it.
            auto read = [this](std::uint64_t at, char* into, std::size_t size) { return read_at(at, into, size); };
            return std::make_unique<Entry>(zip_, info.uncompressed_size, std::move(read), data_at,
                                           static_cast<std::uint32_t>(info.crc));
        }
    }
    return std::make_unique<Entry>(zip_, info.uncompressed_size);
}

std::size_t Zip::read_at(std::uint64_t at, char* into, std::size_t size) {
    if (memory_) {
        if (at >= memory_->bytes.size()) return 0;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, memory_->bytes.size() - at));
        std::memcpy(into, memory_->bytes.data() + at, n);
        return n;
    }
    BufferedFile& file = *file_;
    // A small read goes through the shared buffer, so short steps through an entry do not cost a
    // system call each.
    if (size < file.buffer.size()) {
        file.at = at;
        return buffered_read(nullptr, &file, into, static_cast<uLong>(size));
    }
    // As large as the buffer or more: straight where the bytes are wanted.
    if (file.inner.zseek64_file(file.inner.opaque, file.stream, at, ZLIB_FILEFUNC_SEEK_SET) != 0) return 0;
    // `at` and the buffer are left alone: the buffer still matches its own range, and the next
    // fill seeks for itself.
    return file.inner.zread_file(file.inner.opaque, file.stream, into, static_cast<uLong>(size));
}

}  // namespace quizdeck
