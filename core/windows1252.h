// Windows-1252 <-> Unicode. The window and the command-line tool hold
// Unicode text; the calculator file is built from Windows-1252 bytes.
// All 256 bytes have a character: the five codes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of that value.
#pragma once

#include <cstdint>
#include <optional>

namespace core {

char32_t cp1252_to_unicode(std::uint8_t byte);

// The byte of a Unicode character, or nothing when Windows-1252 lacks it.
std::optional<std::uint8_t> unicode_to_cp1252(char32_t ch);

}  // namespace core
