#include "text/windows1252.h"

#include <array>
#include <bit>
#include <cstring>
#include <cstdio>

#include "text/byte_words.h"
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

// Each byte's UTF-8 form, worked out once: its length, then its bytes, and
// the same bytes at the end of four (for writing a text from its end).
struct Utf8Forms {
    std::array<std::uint8_t, 256> length{};
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<std::array<char, 4>, 256> ending{};
    Utf8Forms() {
        for (unsigned b = 0; b < 256; ++b) {
            char out[4];
            length[b] = static_cast<std::uint8_t>(put_utf8(out, cp1252_to_unicode(static_cast<std::uint8_t>(b))));
            for (std::size_t k = 0; k < length[b]; ++k) {
                bytes[b][k] = out[k];
                ending[b][4 - length[b] + k] = out[k];
            }
        }
    }
};

const Utf8Forms& utf8_forms() {
    static const Utf8Forms forms;
    return forms;
}

// Eight bytes at a time: which of them are beyond ASCII is a mask of their
// top bits, and the first (or last) of those is found by counting zero bits,
// which needs the bytes in memory order from the low end of the word.
constexpr bool kWordsAtATime = std::endian::native == std::endian::little;

// Whether a UTF-8 sequence beyond ASCII starts at `i`: a lead byte before a
// continuation byte (a Windows-1252 letter is mostly followed by ASCII).
bool utf8_sequence_at(std::string_view bytes, std::size_t i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    return b >= 0xC2 && b <= 0xF4 && i + 1 < bytes.size() && (static_cast<std::uint8_t>(bytes[i + 1]) & 0xC0) == 0x80 &&
           valid_utf8_length(bytes.substr(i, 4)) > 0;
}

}  // namespace

std::size_t windows1252_utf8_size(std::string_view bytes, bool* holds_utf8) {
    const Utf8Forms& forms = utf8_forms();
    const std::size_t n = bytes.size();
    std::size_t gained = 0, i = 0;  // the bytes the UTF-8 has beyond one a byte
    bool looking = holds_utf8 != nullptr, utf8 = false;
    if constexpr (kWordsAtATime) {
        bool lead_last = false;  // the last byte of the word before was a lead byte
        for (; n - i >= 8; i += 8) {
            const std::uint64_t word = word_at(bytes.data() + i), high = word & kTopBits;
            if (high == 0) {
                lead_last = false;
                continue;
            }
            // One more for each letter beyond ASCII; 0x80-0x9F (top bits 100) mostly take three.
            gained += count_marked(high);
            const std::uint64_t second = word << 1;  // each byte's second bit at its top
            for (std::uint64_t c1 = high & ~second & ~(word << 2); c1 != 0; c1 &= c1 - 1) {
                gained += forms.length[static_cast<std::uint8_t>(bytes[i + std::countr_zero(c1) / 8])] - 2u;
            }
            if (!looking) continue;
            // Lead bytes (top bits 11) each before a continuation byte (10), the word before's last included.
            const std::uint64_t lead = high & second, continuation = high & ~second;
            if (lead_last && (continuation & 0x80) != 0) utf8 = utf8_sequence_at(bytes, i - 1);
            lead_last = (lead >> 63) != 0;
            for (std::uint64_t before = lead & (continuation >> 8); before != 0 && !utf8; before &= before - 1) {
                utf8 = utf8_sequence_at(bytes, i + std::countr_zero(before) / 8);
            }
            looking = !utf8;
        }
        if (looking && i > 0 && i < n) utf8 = utf8_sequence_at(bytes, i - 1);
    }
    for (; i < n; ++i) {
        gained += forms.length[static_cast<std::uint8_t>(bytes[i])] - 1u;
        if (holds_utf8 && !utf8) utf8 = utf8_sequence_at(bytes, i);
    }
    if (holds_utf8) *holds_utf8 = utf8;
    return n + gained;
}

char* put_windows1252_as_utf8(char* out, std::string_view bytes) {
    const Utf8Forms& forms = utf8_forms();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    if constexpr (kWordsAtATime) {
        // With sixteen bytes left there is room for eight, and for four past the next letter's place:
        // each word is written whole and the form of its first letter beyond ASCII over its rest.
        while (n - i >= 16) {
            const std::uint64_t word = word_at(bytes.data() + i), high = word & kTopBits;
            std::memcpy(out, &word, 8);
            if (high == 0) {
                out += 8;
                i += 8;
                continue;
            }
            const auto ascii = static_cast<std::size_t>(std::countr_zero(high) / 8);
            out += ascii;
            i += ascii;
            const auto b = static_cast<std::uint8_t>(bytes[i++]);
            std::memcpy(out, forms.bytes[b].data(), 4);
            out += forms.length[b];
        }
    }
    for (; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        for (std::size_t k = 0; k < forms.length[b]; ++k) out[k] = forms.bytes[b][k];
        out += forms.length[b];
    }
    return out;
}

void windows1252_to_utf8_in_place(std::string& bytes, std::size_t utf8_size) {
    const Utf8Forms& forms = utf8_forms();
    std::size_t i = bytes.size();
    bytes.resize(utf8_size);
    char* const in = bytes.data();
    // Written from the end, so that no byte is overwritten before it is read: the bytes not yet
    // read, [0, i), end `gap` bytes before the place their UTF-8 ends, `out`, as long as that
    // is exactly the bytes they gain.
    char* out = in + utf8_size;
    for (;;) {
        const auto gap = static_cast<std::size_t>(out - (in + i));
        if constexpr (kWordsAtATime) {
            if (gap >= 8 && i >= 8) {  // the eight bytes before `out` are free: each word is written whole
                const std::uint64_t word = word_at(in + i - 8), high = word & kTopBits;
                std::memcpy(out - 8, &word, 8);
                if (high == 0) {
                    out -= 8;
                    i -= 8;
                    continue;
                }
                const auto ascii = static_cast<std::size_t>(std::countl_zero(high) / 8);
                out -= ascii;
                i -= ascii;
                const auto b = static_cast<std::uint8_t>(in[--i]);
                std::memcpy(out - 4, forms.ending[b].data(), 4);
                out -= forms.length[b];
                continue;
            }
        }
        if (i == 0) break;
        if (gap == 0) break;  // the rest is ASCII, already where it belongs
        const auto b = static_cast<std::uint8_t>(in[--i]);
        out -= forms.length[b];
        for (std::size_t k = 0; k < forms.length[b]; ++k) out[k] = forms.bytes[b][k];
    }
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
