// How the bytes of an input become text. Flash-card apps export UTF-8;
// older Windows editors save Windows-1252, Excel's "Unicode Text" and
// Notepad's "Unicode" UTF-16 with a byte order mark. Valid UTF-8 is almost
// never an accident, so it decides the default, line by line.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace text {

enum class Encoding { Utf8, Windows1252, Utf16Le, Utf16Be };

struct DecodedText {
    std::u32string text;
    Encoding encoding = Encoding::Utf8;
};

// Bytes that are not the text they were taken for: where the first bad one is.
class DecodingFault : public std::runtime_error {
public:
    DecodingFault(const char* what, std::size_t line, std::size_t offset)
        : std::runtime_error(what), line_(line), offset_(offset) {}
    std::size_t line() const { return line_; }      // 1-based line of the first bad byte
    std::size_t offset() const { return offset_; }  // its byte offset

private:
    std::size_t line_;
    std::size_t offset_;
};

// Raised when UTF-8 was asked for and the bytes are not UTF-8.
class InvalidUtf8 : public DecodingFault {
public:
    InvalidUtf8(std::size_t line, std::size_t offset) : DecodingFault("not valid UTF-8", line, offset) {}
};

// Raised for UTF-16 text that is cut short or holds a lone surrogate.
class InvalidUtf16 : public DecodingFault {
public:
    InvalidUtf16(std::size_t line, std::size_t offset) : DecodingFault("not valid UTF-16", line, offset) {}
};

// An input as UTF-8 for the readers, held once: its own bytes when they are
// UTF-8, otherwise one converted copy sized before it is written.
struct Utf8Input {
    std::string converted;
    std::string_view own;        // the input itself (its byte order mark dropped), when it is UTF-8
    bool is_own = true;
    Encoding encoding = Encoding::Utf8;
    // A UTF-8 input with some lines that are not: those lines were read as
    // Windows-1252. The first kNamedLines of them (from 1) and their number.
    std::vector<std::size_t> windows1252_lines;
    std::size_t windows1252_line_count = 0;
    std::string_view text() const { return is_own ? own : std::string_view(converted); }
};

inline constexpr std::size_t kNamedLines = 10;

// With no encoding given: UTF-16 when the input starts with its byte order
// mark; UTF-8 when the bytes are valid UTF-8; Windows-1252 when no line is
// UTF-8 beyond ASCII; otherwise UTF-8 with the lines that are not read as
// Windows-1252 (and named). Lines end at LF, CR LF or a lone CR.
// Throws InvalidUtf8 when `forced` is UTF-8 and the bytes are not, and
// InvalidUtf16 for broken UTF-16.
Utf8Input read_as_utf8(std::string_view bytes, std::optional<Encoding> forced = std::nullopt);
// The same, with Windows-1252 throughout converted in `bytes` itself: the
// result's text is then a view of `bytes`, which must outlive it.
Utf8Input read_as_utf8(std::string& bytes, std::optional<Encoding> forced = std::nullopt);

// UTF-16 bytes (no byte order mark) as UTF-8; throws InvalidUtf16.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian);

// With no encoding given: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252. A UTF-8 byte order mark is dropped.
// Throws InvalidUtf8 when `forced` is UTF-8 and the bytes are not.
DecodedText decode_text(std::string_view bytes, std::optional<Encoding> forced = std::nullopt);

}  // namespace text
