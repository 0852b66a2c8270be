// UTF-8 <-> code points, strict: overlong forms, surrogates and values past
// U+10FFFF are invalid, as a text editor or a flash-card app never writes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// The code points of `bytes`, or nothing when they are not valid UTF-8.
// `bad_offset` (if given) receives the offset of the first invalid byte.
std::optional<std::u32string> decode_utf8(std::string_view bytes, std::size_t* bad_offset = nullptr);

void append_utf8(std::string& out, char32_t ch);
std::string encode_utf8(std::u32string_view text);

}  // namespace text
