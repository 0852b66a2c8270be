// How the bytes of an input become text. Flash-card apps export UTF-8;
// older Windows editors save Windows-1252. Valid UTF-8 is almost never an
// accident, so it decides the default.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace text {

enum class Encoding { Utf8, Windows1252 };

struct DecodedText {
    std::u32string text;
    Encoding encoding = Encoding::Utf8;
};

// Raised when UTF-8 was asked for and the bytes are not UTF-8.
class InvalidUtf8 : public std::runtime_error {
public:
    InvalidUtf8(std::size_t line, std::size_t offset)
        : std::runtime_error("not valid UTF-8"), line_(line), offset_(offset) {}
    std::size_t line() const { return line_; }      // 1-based line of the first bad byte
    std::size_t offset() const { return offset_; }  // its byte offset

private:
    std::size_t line_;
    std::size_t offset_;
};

// With no encoding given: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252. A UTF-8 byte order mark is dropped.
// Throws InvalidUtf8 when `forced` is UTF-8 and the bytes are not.
DecodedText decode_text(std::string_view bytes, std::optional<Encoding> forced = std::nullopt);

}  // namespace text
