/*
 * Walks a card set body once from front to back and gives views of its strings, or raises
 * ReadFault at the first mismatch. read_card_set keeps the position `at`, while BodyScanner does
 * the bounds-checked reading and turns body offsets into file offsets for faults. The header comes
 * first because its count and split offset set how many strings are read and where the questions
 * must end.
 */
#include "core/card_set_reader.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/card_set_body.h"

namespace core {
namespace {

std::string hex_byte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

class BodyScanner {
public:
    BodyScanner(std::span<const std::uint8_t> body, std::size_t base) : body_(body), base_(base) {}

    // Field names are views of literals: a literal then stays whole among the
    // program's texts, where package checkers read them, instead of being
    // assembled by the code in pieces.
    [[noreturn]] void fail(std::size_t at, std::string_view field, const std::string& what) const {
        throw ReadFault(base_ + at, std::string(field), what);
    }

    std::uint8_t byte_at(std::size_t at, std::string_view field) const {
        // Checked before the read, so a truncated body gives a fault instead of an access past its
        // end.
        if (at >= body_.size()) {
            fail(at, field, "is cut short: the card set ends after " + std::to_string(body_.size()) + " bytes");
        }
        return body_[at];
    }

    void expect(std::size_t at, std::uint8_t value, std::string_view field) const {
        const std::uint8_t found = byte_at(at, field);
        if (found != value) fail(at, field, "is " + hex_byte(found) + ", expected " + hex_byte(value));
    }

    // Card `card`'s zero-terminated `side` ("question", "answer") starting at
    // `at`, which must end before `limit`.
    std::string_view string_at(std::size_t& at, std::size_t limit, std::string_view side, int card) const {
        const std::size_t start = at;
        // The start < limit test keeps limit - start from wrapping around. A zero right at `start`
        // is valid and gives an empty string.
        const void* zero = start < limit ? std::memchr(body_.data() + start, 0x00, limit - start) : nullptr;
        at = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - body_.data()) : limit;
        if (at >= limit) {
            // The fault points at the string's start, not at the limit where the search ended.
            fail(start, std::string(side) + " " + std::to_string(card),
                 "has no terminating zero byte before byte " + std::to_string(base_ + limit));
        }
        const std::string_view text(reinterpret_cast<const char*>(body_.data() + start), at - start);
        ++at;  // past the terminator
        return text;
    }

    std::size_t size() const { return body_.size(); }

private:
    std::span<const std::uint8_t> body_;
    std::size_t base_;
};

}  // namespace

CardSet read_card_set(std::span<const std::uint8_t> body, std::size_t body_offset) {
    const BodyScanner scan(body, body_offset);
    CardSet set;

    scan.expect(0, kSetMarker, "set marker");
    set.count = scan.byte_at(1, "card count");
    if (set.count < 1 || set.count > kMaxCards) {
        scan.fail(1, "card count", "is " + std::to_string(set.count) + ", a card set holds 1 to " +
                                       std::to_string(kMaxCards) + " cards");
    }
    // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300.
    set.split_offset = static_cast<std::size_t>(scan.byte_at(2, "split offset")) |
                       static_cast<std::size_t>(scan.byte_at(3, "split offset")) << 8;
    // The questions lie between the header and the split; at least one terminator each.
    if (set.split_offset < kBodyHeaderSize + static_cast<std::size_t>(set.count) ||
        set.split_offset + 2 > scan.size()) {
        scan.fail(2, "split offset", "is " + std::to_string(set.split_offset) + ", outside the " +
                                         std::to_string(scan.size()) + "-byte card set");
    }

    // Strings are read by count, never by searching for markers: a letter may
    // share a marker's code.
    std::size_t at = kBodyHeaderSize;
    set.questions.reserve(static_cast<std::size_t>(set.count));
    set.answers.reserve(static_cast<std::size_t>(set.count));
    for (int card = 1; card <= set.count; ++card) {
        set.questions.push_back(scan.string_at(at, set.split_offset, "question", card));
    }
    // string_at cannot pass its limit, so a difference means bytes are left before the split.
    // Questions "A" and "B" fill offsets 4 to 7, so the split must be 8.
    if (at != set.split_offset) {
        scan.fail(2, "split offset", "is " + std::to_string(set.split_offset) + ", but the " +
                                         std::to_string(set.count) + " questions end at " +
                                         std::to_string(at));
    }
    scan.expect(at, kQuestionSectionMarker, "question-section marker");
    scan.expect(at + 1, 0x00, "question-section marker");
    at += 2;

    // The limit is the body's end, so with one answer too few the marker pair itself is read as an
    // answer; the marker check after the loop then fails.
    for (int card = 1; card <= set.count; ++card) {
        set.answers.push_back(scan.string_at(at, scan.size(), "answer", card));
    }
    scan.expect(at, kAnswerSectionMarker, "answer-section marker");
    scan.expect(at + 1, 0x00, "answer-section marker");
    at += 2;
    // Both marker bytes were just read, so `at` is at most the size and the subtraction below
    // cannot wrap.
    if (at != scan.size()) {
        scan.fail(at, "card set", "has " + std::to_string(scan.size() - at) +
                                      " extra bytes after the answer-section marker");
    }
    return set;
}

}  // namespace core
