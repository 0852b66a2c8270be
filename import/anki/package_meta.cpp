#include "import/anki/package_meta.h"

#include <cstddef>
#include <string>

#include "import/anki/package_error.h"
#include "import/anki/zip.h"

namespace quizdeck::anki {
namespace {

constexpr std::size_t kMaxMetaBytes = 4096;

[[noreturn]] void meta_damaged() { damaged("the meta entry is damaged"); }

}  // namespace

std::uint64_t meta_version(std::string_view bytes) {
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    const auto varint = [&]() -> std::uint64_t {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= size) meta_damaged();
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        meta_damaged();
    };
    std::uint64_t version = 0;
    while (at < size) {
        const std::uint64_t key = varint();
        const std::uint64_t field = key >> 3;
        switch (key & 7) {
        case 0: {  // a varint
            const std::uint64_t value = varint();
            if (field == 1) version = value;
            break;
        }
        case 1:  // 64 bits
            if (size - at < 8) meta_damaged();
            at += 8;
            break;
        case 2: {  // a length and as many bytes
            const std::uint64_t length = varint();
            if (length > size - at) meta_damaged();
            at += static_cast<std::size_t>(length);
            break;
        }
        case 5:  // 32 bits
            if (size - at < 4) meta_damaged();
            at += 4;
            break;
        default:
            meta_damaged();
        }
    }
    return version;
}

std::optional<std::uint64_t> package_version(Zip& zip) {
    const auto place = zip.locate("meta");
    if (!place) return std::nullopt;
    if (zip.declared_size(*place, "meta") > kMaxMetaBytes) damaged("the meta entry is too large");
    const auto file = zip.open_entry(*place, "meta");
    std::string bytes(kMaxMetaBytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const std::size_t got = file->read_some(bytes.data() + size, bytes.size() - size, "meta");
        if (got == 0) break;
        size += got;
    }
    if (size > kMaxMetaBytes) damaged("the meta entry is too large");
    return meta_version(std::string_view(bytes).substr(0, size));
}

}  // namespace quizdeck::anki
