#include "import/deck_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/calc_translation.h"
#include "text/byte_words.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

// Each calculator code as the UTF-8 of the character the calculator shows
// (1 to 3 bytes), so that a deck is written out a whole code at a time.
struct ShownCode {
    char bytes[4];  // 1 to 3 used: copied whole, then `size` counted
    std::uint8_t size;
    char32_t shown;
    bool breaks_line;  // CR or LF
    bool quoted;       // makes a TSV field quoted: a tab, a quote, CR or LF
};

std::array<ShownCode, 256> shown_codes() {
    std::array<ShownCode, 256> table{};
    for (std::size_t code = 0; code < table.size(); ++code) {
        ShownCode& entry = table[code];
        entry.shown = text::cp1252_to_unicode(core::from_calc_code(static_cast<std::uint8_t>(code)));
        char utf8[4];
        entry.size = static_cast<std::uint8_t>(text::put_utf8(utf8, entry.shown));
        std::copy(utf8, utf8 + entry.size, entry.bytes);
        entry.breaks_line = entry.shown == U'\r' || entry.shown == U'\n';
        entry.quoted = entry.breaks_line || entry.shown == U'\t' || entry.shown == U'"';
    }
    return table;
}

using ShownCodes = std::array<ShownCode, 256>;

// Made once, at the first deck shown.
const ShownCodes& shown_codes_once() {
    static const ShownCodes table = shown_codes();
    return table;
}

const ShownCode& shown(const ShownCodes& table, char code) { return table[static_cast<std::uint8_t>(code)]; }

// The shown text of `codes` at `to`, which has room for 3 bytes a code and
// one more;
// the end of what was written. `breaks_line` is set when one of them is CR or LF.
char* put_shown(const ShownCodes& table, char* to, std::string_view codes, bool& breaks_line) {
    for (const char code : codes) {
        const ShownCode& entry = shown(table, code);
        std::memcpy(to, entry.bytes, sizeof entry.bytes);
        to += entry.size;
        breaks_line |= entry.breaks_line;
    }
    return to;
}

// Whether every code of `codes` shows as itself within one line: an ASCII
// code (the calculator's and UTF-8's are the same) other than CR and LF.
bool shows_as_itself(std::string_view codes) {
    const auto plain = [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 0x80 && code != '\r' && code != '\n';
    };
    if (codes.size() < 8) return std::all_of(codes.begin(), codes.end(), plain);
    return text::every_word(codes, [](std::uint64_t word) {
        return (word & text::kTopBits) == 0 && (text::bytes_equal(word, '\r') | text::bytes_equal(word, '\n')) == 0;
    });
}

// put_shown for a line of text: most sides show as their own codes.
char* put_line(const ShownCodes& table, char* to, std::string_view codes, bool& breaks_line) {
    if (!shows_as_itself(codes)) return put_shown(table, to, codes, breaks_line);
    std::memcpy(to, codes.data(), codes.size());
    return to + codes.size();
}

char* put_shown(const ShownCodes& table, char* to, std::string_view codes) {
    bool ignored = false;
    return put_shown(table, to, codes, ignored);
}

void append_shown(const ShownCodes& table, std::string& out, std::string_view codes) {
    const std::size_t start = out.size();
    out.resize(start + 3 * codes.size() + 1);  // the last code copies one byte more
    out.resize(static_cast<std::size_t>(put_shown(table, out.data() + start, codes) - out.data()));
}

bool any_shown(const ShownCodes& table, std::string_view codes, bool ShownCode::*what) {
    return std::any_of(codes.begin(), codes.end(), [&](char code) { return shown(table, code).*what; });
}

void append_tsv_field(const ShownCodes& table, std::string& out, std::string_view codes) {
    const bool quote = any_shown(table, codes, &ShownCode::quoted) ||
                       (!codes.empty() && shown(table, codes.front()).shown == U'#');
    if (!quote) return append_shown(table, out, codes);
    out.push_back('"');
    for (const char code : codes) {
        if (shown(table, code).shown == U'"') out.push_back('"');
        append_shown(table, out, std::string_view(&code, 1));
    }
    out.push_back('"');
}

// Room for the cards' text in UTF-8 (at most 3 bytes a calculator code, a
// quote at each end and each quote doubled in TSV, and two separators).
std::size_t most_bytes(const core::CardSet& set) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < set.questions.size(); ++i) {
        size += 3 * (set.questions[i].size() + set.answers[i].size()) + 6;
    }
    return size;
}

}  // namespace

std::u32string side_from_calc_codes(std::string_view codes) {
    const ShownCodes& table = shown_codes_once();
    std::u32string side;
    side.reserve(codes.size());
    for (const char code : codes) side.push_back(shown(table, code).shown);
    return side;
}

std::optional<std::string> format_lines(const core::CardSet& set, std::size_t* bad_card) {
    const ShownCodes& table = shown_codes_once();
    std::string out(most_bytes(set), '\0');
    char* at = out.data();
    for (std::size_t i = 0; i < set.questions.size(); ++i) {
        bool breaks_line = false;
        at = put_line(table, at, set.questions[i], breaks_line);
        *at++ = '\n';
        at = put_line(table, at, set.answers[i], breaks_line);
        *at++ = '\n';
        if (breaks_line) {
            if (bad_card) *bad_card = i + 1;
            return std::nullopt;
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

std::string format_tsv(const core::CardSet& set) {
    const ShownCodes& table = shown_codes_once();
    std::string out;
    out.reserve(most_bytes(set));
    for (std::size_t i = 0; i < set.questions.size(); ++i) {
        append_tsv_field(table, out, set.questions[i]);
        out.push_back('\t');
        append_tsv_field(table, out, set.answers[i]);
        out.push_back('\n');
    }
    return out;
}

}  // namespace quizdeck
