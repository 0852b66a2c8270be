// The wire format of protocol buffers, as far as Anki's packages need it:
// the meta entry, and the config blobs of note types and card templates.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace quizdeck::anki {

struct ProtoField {
    std::uint64_t number = 0;
    bool length_delimited = false;  // wire type 2; otherwise a varint
    std::uint64_t varint = 0;  // wire type 0
    std::string_view bytes;    // wire type 2: a string, bytes or a message
};

// Calls `visit` for each varint and length-delimited field in order; fixed
// 32- and 64-bit fields are skipped. False when the bytes are no protocol
// buffer (cut short, or a wire type that does not exist).
bool for_each_proto_field(std::string_view bytes, const std::function<void(const ProtoField&)>& visit);

}  // namespace quizdeck::anki
