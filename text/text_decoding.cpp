#include "text/text_decoding.h"

#include "text/utf8.h"
#include "text/windows1252.h"

namespace text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line breaks before `offset`: LF, CR LF and a lone CR each count once.
std::size_t line_of(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    }
    return line;
}

}  // namespace

DecodedText decode_text(std::string_view bytes, std::optional<Encoding> forced) {
    if (forced == Encoding::Windows1252) return {decode_windows1252(bytes), Encoding::Windows1252};

    const bool has_bom = bytes.starts_with(kByteOrderMark);
    const std::string_view content = has_bom ? bytes.substr(kByteOrderMark.size()) : bytes;
    std::size_t bad = 0;
    if (auto text = decode_utf8(content, &bad)) return {std::move(*text), Encoding::Utf8};
    if (forced == Encoding::Utf8) {
        const std::size_t offset = bad + (has_bom ? kByteOrderMark.size() : 0);
        throw InvalidUtf8(line_of(bytes, offset), offset);
    }
    return {decode_windows1252(bytes), Encoding::Windows1252};
}

}  // namespace text
