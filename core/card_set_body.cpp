#include "core/card_set_body.h"

#include <algorithm>
#include <cstring>

#include "core/calc_translation.h"
#include "core/code_lookups.h"
#include "text/byte_words.h"

namespace core {
namespace {

class Cursor {
public:
    explicit Cursor(BodyBuffer& body, std::size_t at) : body_(body), at_(at) {}

    void put(std::uint8_t byte) {
        if (at_ >= body_.size()) throw BodyOverflowError("card set body exceeds 65,536 bytes");
        body_[at_++] = byte;
    }

    // One side's strings: a CR LF pair is a terminator, anything else a character.
    void put_strings(std::string_view text) {
        // Each character gives at most one byte, so one check covers the side.
        if (body_.size() - at_ < text.size() + 1) throw BodyOverflowError("card set body exceeds 65,536 bytes");
        if (text.find('\0') != std::string_view::npos) throw NulInCardError("a card holds a NUL character");
        std::uint8_t* out = body_.data() + at_;
        // From one CR to the next, every byte is a character; most strings
        // are ASCII the calculator shares, copied as they stand.
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t cr = std::min(text.find('\r', from), text.size());
            const std::string_view string = text.substr(from, cr - from);
            if (string.size() >= 8 && text::every_word(string, [](std::uint64_t word) {
                    return ((word & text::kTopBits) | text::bytes_equal(word, kTranslatedAscii)) == 0;
                })) {
                std::memcpy(out, string.data(), string.size());
                out += string.size();
                from = cr;
            }
            for (; from < cr; ++from) *out++ = to_calc_code(static_cast<std::uint8_t>(text[from]));
            if (cr == text.size()) break;
            const bool pair = cr + 1 < text.size() && text[cr + 1] == '\n';
            *out++ = pair ? std::uint8_t{0x00} : to_calc_code(static_cast<std::uint8_t>('\r'));
            from = cr + (pair ? 2 : 1);
        }
        *out++ = 0x00;  // the last string's terminator
        at_ = static_cast<std::size_t>(out - body_.data());
    }

    std::size_t at() const { return at_; }

private:
    BodyBuffer& body_;
    std::size_t at_;
};

}  // namespace

std::size_t build_body(std::string_view qtext, std::string_view atext, int ncards,
                       BodyBuffer& body) {
    body[0] = kSetMarker;
    body[1] = static_cast<std::uint8_t>(ncards);  // a count, never translated

    Cursor cursor(body, kBodyHeaderSize);
    cursor.put_strings(qtext);
    const auto split_offset = pair16(static_cast<std::uint32_t>(cursor.at()));
    body[2] = split_offset[0];
    body[3] = split_offset[1];
    cursor.put(kQuestionSectionMarker);
    cursor.put(0x00);

    cursor.put_strings(atext);
    cursor.put(kAnswerSectionMarker);
    cursor.put(0x00);
    return cursor.at();
}

}  // namespace core
