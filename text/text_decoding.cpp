/*
 * Tells which encoding an input is in and turns it into UTF-8, or into code points in decode_text.
 * Unless an encoding is forced, read_as_utf8 tries the UTF-16 marks, then UTF-8, and last
 * Windows-1252, whose conversions report no failure here and so must follow the tests that can.
 * The std::string overload first tries to convert within the caller's string, and leaves other
 * cases to the string_view overload or to mixed_or_windows1252. UTF-16 that is malformed, and
 * bytes that break a forced UTF-8, throw with a line and a byte offset.
 */
#include "text/text_decoding.h"


#include "text/utf8.h"
#include "text/windows1252.h"

namespace text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Line breaks before `offset`: LF, CR LF and a lone CR each count once.
std::size_t line_of(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    }
    return line;
}

// Calls `each(number, line)` for every line with its break, LF, CR LF or a
// lone CR ending a line as the readers count them.
template <typename Each>
void for_each_raw_line(std::string_view bytes, Each&& each) {
    std::size_t number = 1, start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        } else {
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
            ++end;
        }
        // Numbers start at 1 and the pieces join up to the whole input. A final break opens no
        // empty line after it, and an empty input gives no call.
        each(number++, bytes.substr(start, end - start));
        start = end;
    }
}

Utf8Input converted(std::string text, Encoding encoding) {
    Utf8Input input;
    input.converted = std::move(text);
    input.is_own = false;
    input.encoding = encoding;
    return input;
}

// An input that is not valid UTF-8 as a whole, decided line by line.
Utf8Input mixed_or_windows1252(std::string_view bytes) {
    // Windows-1252 throughout, told in the pass that sizes its conversion: no UTF-8 sequence anywhere.
    bool holds_utf8 = false;
    const std::size_t whole_size = windows1252_utf8_size(bytes, &holds_utf8);
    if (!holds_utf8) {
        // The string gets its full size first, because the conversion writes through a bare
        // pointer.
        Utf8Input input = converted(std::string(whole_size, '\0'), Encoding::Windows1252);
        put_windows1252_as_utf8(input.converted.data(), bytes);
        return input;
    }
    // Which lines are UTF-8 beyond ASCII, and which are not UTF-8 at all.
    std::vector<bool> line_is_utf8;
    bool any_utf8 = false;
    std::size_t size = 0;
    for_each_raw_line(bytes, [&](std::size_t, std::string_view line) {
        const bool valid = valid_utf8_length(line) == line.size();
        bool beyond_ascii = false;
        if (valid) {
            for (const char c : line) {
                if (static_cast<unsigned char>(c) >= 0x80) {
                    beyond_ascii = true;
                    break;
                }
            }
        }
        // A line of plain ASCII reads the same in both encodings and decides nothing; one valid
        // line beyond ASCII is enough to make the text UTF-8.
        any_utf8 = any_utf8 || beyond_ascii;
        line_is_utf8.push_back(valid);
        size += valid ? line.size() : windows1252_utf8_size(line);
    });
    // Reached when UTF-8 sequences occur only in lines that are not valid as a whole, such as C3
    // A9 E9 on one line.
    if (!any_utf8) return converted(windows1252_to_utf8(bytes), Encoding::Windows1252);

    Utf8Input input = converted(std::string(size, '\0'), Encoding::Utf8);
    char* out = input.converted.data();
    for_each_raw_line(bytes, [&](std::size_t number, std::string_view line) {
        if (line_is_utf8[number - 1]) {
            line.copy(out, line.size());
            out += line.size();
            return;
        }
        out = put_windows1252_as_utf8(out, line);
        // The list stops at kNamedLines numbers, while the count below goes on.
        if (input.windows1252_lines.size() < kNamedLines) input.windows1252_lines.push_back(number);
        ++input.windows1252_line_count;
    });
    return input;
}

}  // namespace

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        // Unsigned, so that a byte from 0x80 up does not turn negative where char is signed. Bytes
        // 41 00 give 0x0041 little-endian and 0x4100 big-endian.
        const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    const auto fail = [&](std::size_t i) {
        // The line as the text counts it: its line feeds before the bad unit.
        std::size_t line = 1;
        for (std::size_t k = 0; k < i; ++k) line += unit(k) == U'\n' || (unit(k) == U'\r' && (k + 1 >= units || unit(k + 1) != U'\n'));
        return InvalidUtf16(line, 2 * i);
    };
    // At most three bytes a unit: a pair of surrogates (two units) takes four.
    std::string out(3 * units, '\0');
    char* at = out.data();
    for (std::size_t i = 0; i < units; ++i) {
        char32_t ch = unit(i);
        if (ch >= 0xD800 && ch <= 0xDBFF) {
            // The end is tested first, since unit(i + 1) would otherwise read past the input.
            if (i + 1 >= units || unit(i + 1) < 0xDC00 || unit(i + 1) > 0xDFFF) throw fail(i);
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (ch >= 0xDC00 && ch <= 0xDFFF) {
            throw fail(i);
        }
        at += put_utf8(at, ch);
    }
    // An odd byte left over is tested last, so an earlier bad unit is the one reported. Five bytes
    // make two units, and the offset is 4.
    if (bytes.size() % 2 != 0) throw fail(units);
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

Utf8Input read_as_utf8(std::string_view bytes, std::optional<Encoding> forced) {
    if (forced == Encoding::Windows1252) return converted(windows1252_to_utf8(bytes), Encoding::Windows1252);
    if (!forced || forced == Encoding::Utf16Le || forced == Encoding::Utf16Be) {
        const bool le = bytes.starts_with(kUtf16LeMark), be = bytes.starts_with(kUtf16BeMark);
        if (le || be || forced) {
            // A mark outweighs the forced byte order: input forced to big-endian that opens with
            // FF FE is read as little-endian.
            const bool big_endian = be || (!le && forced == Encoding::Utf16Be);
            const std::string_view units = (le || be) ? bytes.substr(2) : bytes;
            try {
                return converted(utf16_to_utf8(units, big_endian), big_endian ? Encoding::Utf16Be : Encoding::Utf16Le);
            } catch (const InvalidUtf16& e) {
                const std::size_t mark = (le || be) ? 2 : 0;
                // The offset was counted after the mark; adding its length makes it count from the
                // start of the input.
                throw InvalidUtf16(e.line(), e.offset() + mark);
            }
        }
    }
    const bool has_bom = bytes.starts_with(kByteOrderMark);
    const std::string_view content = has_bom ? bytes.substr(kByteOrderMark.size()) : bytes;
    const std::size_t valid = valid_utf8_length(content);
    if (valid == content.size()) {
        Utf8Input input;
        input.own = content;
        return input;
    }
    if (forced == Encoding::Utf8) {
        const std::size_t offset = valid + (has_bom ? kByteOrderMark.size() : 0);
        throw InvalidUtf8(line_of(bytes, offset), offset);
    }
    return mixed_or_windows1252(content);
}

Utf8Input read_as_utf8(std::string& bytes, std::optional<Encoding> forced) {
    // Only Windows-1252 throughout is converted where it is: UTF-16 shrinks, and lines mixed with UTF-8 are rare.
    const auto in_place = [&](std::size_t size) {
        windows1252_to_utf8_in_place(bytes, size);
        Utf8Input input;
        input.own = bytes;
        // The encoding the input came in; bytes itself holds UTF-8 by now.
        input.encoding = Encoding::Windows1252;
        return input;
    };
    if (forced == Encoding::Windows1252) {
        const std::size_t size = windows1252_utf8_size(bytes);
        // Characters beyond ASCII grow in UTF-8, so the string is converted in place only if its
        // capacity already holds the result; otherwise the string_view overload builds a new one.
        if (size <= bytes.capacity()) return in_place(size);
    } else if (!forced && !bytes.starts_with(kUtf16LeMark) && !bytes.starts_with(kUtf16BeMark) &&
               !bytes.starts_with(kByteOrderMark)) {
        if (valid_utf8_length(bytes) == bytes.size()) {
            Utf8Input input;
            input.own = bytes;
            return input;
        }
        bool holds_utf8 = false;
        const std::size_t size = windows1252_utf8_size(bytes, &holds_utf8);
        if (!holds_utf8 && size <= bytes.capacity()) return in_place(size);
        return mixed_or_windows1252(bytes);
    }
    return read_as_utf8(std::string_view(bytes), forced);
}

DecodedText decode_text(std::string_view bytes, std::optional<Encoding> forced) {
    if (forced == Encoding::Windows1252) return {decode_windows1252(bytes), Encoding::Windows1252};

    const bool has_bom = bytes.starts_with(kByteOrderMark);
    const std::string_view content = has_bom ? bytes.substr(kByteOrderMark.size()) : bytes;
    std::size_t bad = 0;
    if (auto text = decode_utf8(content, &bad)) return {std::move(*text), Encoding::Utf8};
    if (forced == Encoding::Utf8) {
        // bad counts within content, while line_of and the caller count from the start of bytes.
        const std::size_t offset = bad + (has_bom ? kByteOrderMark.size() : 0);
        throw InvalidUtf8(line_of(bytes, offset), offset);
    }
    return {decode_windows1252(bytes), Encoding::Windows1252};
}

}  // namespace text
