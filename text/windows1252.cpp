#include "text/windows1252.h"

#include <array>
#include <cstring>
#include <cstdio>

#include "text/utf8.h"

namespace text {
namespace {

// 0x80-0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t cp1252_to_unicode(std::uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<std::uint8_t> unicode_to_cp1252(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

std::u32string decode_windows1252(std::string_view bytes) {
    std::u32string text(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = cp1252_to_unicode(static_cast<std::uint8_t>(bytes[i]));
    return text;
}

namespace {

// Each byte's UTF-8 form, worked out once: its length, then its bytes.
struct Utf8Forms {
    std::array<std::uint8_t, 256> length{};
    std::array<std::array<char, 3>, 256> bytes{};
    Utf8Forms() {
        for (unsigned b = 0; b < 256; ++b) {
            char out[4];
            length[b] = static_cast<std::uint8_t>(put_utf8(out, cp1252_to_unicode(static_cast<std::uint8_t>(b))));
            for (std::size_t k = 0; k < length[b]; ++k) bytes[b][k] = out[k];
        }
    }
};

const Utf8Forms& utf8_forms() {
    static const Utf8Forms forms;
    return forms;
}

}  // namespace

std::size_t windows1252_utf8_size(std::string_view bytes, bool* holds_utf8) {
    const Utf8Forms& forms = utf8_forms();
    std::size_t size = 0, i = 0;
    bool utf8 = false;
    const std::size_t n = bytes.size();
    while (i < n) {
        if (n - i >= 8 && eight_ascii_bytes(bytes.data() + i)) {
            size += 8;
            i += 8;
            continue;
        }
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        size += forms.length[b];
        // A UTF-8 lead byte before a continuation byte (a Windows-1252 letter is mostly followed by ASCII).
        if (holds_utf8 && !utf8 && b >= 0xC2 && b <= 0xF4 && i + 1 < n &&
            (static_cast<std::uint8_t>(bytes[i + 1]) & 0xC0) == 0x80) {
            utf8 = valid_utf8_length(bytes.substr(i, 4)) > 0;
        }
        ++i;
    }
    if (holds_utf8) *holds_utf8 = utf8;
    return size;
}

char* put_windows1252_as_utf8(char* out, std::string_view bytes) {
    const Utf8Forms& forms = utf8_forms();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.size() - i >= 8 && eight_ascii_bytes(bytes.data() + i)) {  // copied as they are
            std::memcpy(out, bytes.data() + i, 8);
            out += 8;
            i += 7;
            continue;
        }
        const char byte = bytes[i];
        const auto b = static_cast<std::uint8_t>(byte);
        if (b < 0x80) {
            *out++ = byte;
            continue;
        }
        const std::size_t n = forms.length[b];
        for (std::size_t k = 0; k < n; ++k) out[k] = forms.bytes[b][k];
        out += n;
    }
    return out;
}

std::string windows1252_to_utf8(std::string_view bytes) {
    std::string out(windows1252_utf8_size(bytes), '\0');
    put_windows1252_as_utf8(out.data(), bytes);
    return out;
}

std::variant<std::string, NoWindows1252Form> to_windows1252(std::u32string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t ch = text[i];
        const auto byte = unicode_to_cp1252(ch);
        if (!byte) return NoWindows1252Form{ch, i, line};
        if (ch == U'\n') ++line;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

std::string unicode_name(char32_t ch) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
    return name;
}

}  // namespace text
