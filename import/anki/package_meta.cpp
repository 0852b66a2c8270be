/*
 * Gets a package's format version by unpacking the zip's small meta entry into a bounded buffer
 * and scanning its protobuf fields; an oversized or unparsable entry throws as Damaged.
 */
#include "import/anki/package_meta.h"

#include <cstddef>
#include <string>

#include "import/anki/package_error.h"
#include "import/anki/protobuf.h"
#include "import/zip.h"

namespace quizdeck::anki {
namespace {

constexpr std::size_t kMaxMetaBytes = 4096;

[[noreturn]] void meta_damaged() { damaged("the meta entry is damaged"); }

}  // namespace

std::uint64_t meta_version(std::string_view bytes) {
    std::uint64_t version = 0;
    const bool read = for_each_proto_field(bytes, [&](const ProtoField& field) {
        // A repeated field 1 overwrites the earlier value, so the last one counts.
        if (field.number == 1 && !field.length_delimited) version = field.varint;
    });
    if (!read) meta_damaged();
    return version;
}

std::optional<std::uint64_t> package_version(Zip& zip) {
    const auto place = zip.locate("meta");
    if (!place) return std::nullopt;
    if (zip.declared_size(*place, "meta") > kMaxMetaBytes) damaged("the meta entry is too large");
    const auto file = zip.open_entry(*place, "meta");
    // One byte over the limit: an entry that unpacks to more than it declared reaches size 4097
    // and is refused below, not silently cut to 4096.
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
