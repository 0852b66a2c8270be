// Windows-1252 <-> Unicode. The window and the command-line tool hold
// Unicode text; the calculator file is built from Windows-1252 bytes.
// All 256 bytes have a character: the five codes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of that value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace text {

char32_t cp1252_to_unicode(std::uint8_t byte);

// The byte of a Unicode character, or nothing when Windows-1252 lacks it.
std::optional<std::uint8_t> unicode_to_cp1252(char32_t ch);

// Windows-1252 bytes as the characters they stand for; one per byte.
std::u32string decode_windows1252(std::string_view bytes);
// The same as UTF-8, in one buffer of the exact size worked out first.
std::string windows1252_to_utf8(std::string_view bytes);

// The size of those UTF-8 bytes, and writing them at `out` (which has room
// for them); returns the end of what was written. `holds_utf8`, if given,
// learns whether the bytes hold a UTF-8 sequence beyond ASCII anywhere (a
// sign that they are not Windows-1252 throughout).
std::size_t windows1252_utf8_size(std::string_view bytes, bool* holds_utf8 = nullptr);
char* put_windows1252_as_utf8(char* out, std::string_view bytes);
// The same where the bytes are: `bytes` becomes its UTF-8 of `utf8_size`
// bytes (from windows1252_utf8_size), converted from the end so that it is
// held once, without a copy when its capacity has room.
void windows1252_to_utf8_in_place(std::string& bytes, std::size_t utf8_size);

// The finding that a text cannot become Windows-1252: its first character
// without a Windows-1252 form, where it stands (`index`, from 0, in the text
// given) and the line it is on (from 1; each "\n" starts a line, so CR LF
// and a lone LF count alike).
struct NoWindows1252Form {
    char32_t character;
    std::size_t index;
    std::size_t line;
    bool operator==(const NoWindows1252Form&) const = default;
};

// The text's Windows-1252 bytes, or the finding for its first character
// that has none. The text is taken as it is: compose it (text::nfc) first.
std::variant<std::string, NoWindows1252Form> to_windows1252(std::u32string_view text);

// How a message names a character: "U+00E9", "U+1F600" (upper-case hex, at
// least four digits).
std::string unicode_name(char32_t ch);

}  // namespace text
