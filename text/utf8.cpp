/*
 * Converts between UTF-8 bytes and code points and checks bytes without converting them. The
 * decoder and the length check walk the input one sequence at a time and accept the same
 * sequences, but the decoder tests the finished value while the length check narrows the second
 * byte's range, so a change to one rule needs its twin. Encoding runs the other way, through one
 * routine that writes a single character into a caller's buffer. No state is kept between calls.
 */
#include "text/utf8.h"

namespace text {

// A failure gives the offset of the sequence's lead byte, even when a later byte is the wrong one;
// on success `bad_offset` is left untouched.
std::optional<std::u32string> decode_utf8(std::string_view bytes, std::size_t* bad_offset) {
    std::u32string out;
    // Each code point takes at least one byte, so this is room enough for any input.
    out.reserve(bytes.size());
    std::size_t i = 0;
    const auto fail = [&](std::size_t at) -> std::optional<std::u32string> {
        if (bad_offset) *bad_offset = at;
        return std::nullopt;
    };
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t ch, minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, ch = lead & 0x1Fu, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, ch = lead & 0x0Fu, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, ch = lead & 0x07u, minimum = 0x10000;
        } else {
            return fail(i);
        }
        // A sequence cut off by the end fails here, before its bytes are read: with E2 as the
        // second-last byte, 2 <= 2.
        if (bytes.size() - i <= extra) return fail(i);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u) return fail(i);
            ch = (ch << 6) | (next & 0x3Fu);
        }
        // The lead byte alone can't rule these out: E0 80 80 gives 0, below 0x800, and ED A0 80
        // gives the surrogate 0xD800.
        if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return fail(i);
        out.push_back(ch);
        i += extra + 1;
    }
    return out;
}

std::size_t valid_utf8_length(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        if (n - i >= 8) {
            // The ASCII bytes before the first that is not, skipped at once (eight, when all are).
            const std::size_t ascii = ascii_bytes_of_eight(bytes.data() + i);
            // Fewer than eight leaves `i` inside the input, so the read below is in bounds.
            i += ascii;
            if (ascii == 8) continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            return i;
        }
        if (n - i <= extra) return i;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Bounding the second byte stands in for computing the value: E0 9F BF would be 0x7FF,
        // which fits in two bytes, and 9F is below A0.
        if (second < low || second > high) return i;
        for (std::size_t k = 2; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0u) != 0x80u) return i;
        }
        i += extra + 1;
    }
    return n;
}

// Six bits go in each continuation byte and the rest in the lead: U+20AC becomes E2 82 AC.
std::size_t put_utf8(char* out, char32_t ch) {
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<char>(0xC0 | (ch >> 6));
        out[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return 2;
    }
    if (ch < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (ch >> 12));
        out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (ch & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (ch >> 18));
    out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (ch & 0x3F));
    return 4;
}

void append_utf8(std::string& out, char32_t ch) {
    char bytes[4];
    out.append(bytes, put_utf8(bytes, ch));
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    // A lower bound, exact for ASCII; other characters make the string grow.
    out.reserve(text.size());
    for (const char32_t ch : text) append_utf8(out, ch);
    return out;
}

}  // namespace text
