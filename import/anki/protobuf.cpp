/*
 * Walks the fields of a protocol buffer in one pass with one shared position, handing varints and
 * byte strings to a callback and stepping over fixed-width values.
 */
#include "import/anki/protobuf.h"

#include <cstddef>
#include <optional>

namespace quizdeck::anki {

bool for_each_proto_field(std::string_view bytes, const std::function<void(const ProtoField&)>& visit) {
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    const auto varint = [&]() -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        // Seven bits a byte, lowest first: AC 02 gives 44 + (2 << 7) = 300. A value that has not
        // ended by its tenth byte is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= size) return std::nullopt;
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        return std::nullopt;
    };
    while (at < size) {
        const auto key = varint();
        if (!key) return false;
        ProtoField field;
        field.number = *key >> 3;
        switch (*key & 7) {
        case 0: {
            const auto value = varint();
            if (!value) return false;
            field.varint = *value;
            visit(field);
            break;
        }
        case 1:
            if (size - at < 8) return false;
            at += 8;
            break;
        case 2: {
            const auto length = varint();
            // Compared with what is left rather than added to `at`, since a length near 2^64 would
            // wrap the sum.
            if (!length || *length > size - at) return false;
            field.length_delimited = true;
            // The view points into the caller's bytes and is valid only as long as they are.
            field.bytes = bytes.substr(at, static_cast<std::size_t>(*length));
            at += static_cast<std::size_t>(*length);
            visit(field);
            break;
        }
        case 5:
            if (size - at < 4) return false;
            at += 4;
            break;
        default:
            return false;
        }
    }
    return true;
}

}  // namespace quizdeck::anki
