/*
 * Parses a field into a tree of text pieces and deletions, then walks that tree to list card
 * numbers or to build plain text, a question or an answer. Reader makes one pass over the braces
 * with a stack of open deletions, and finished pieces go to the innermost open one or to the top
 * level. Text and hints are views, so the field must outlive the pieces; the strings built from
 * them are copies.
 */
#include "import/cloze.h"

#include <algorithm>
#include <set>

#include "text/ascii.h"

namespace quizdeck::anki {
namespace {

constexpr std::size_t kMaxOpen = 10;

ClozePiece text_piece(std::string_view text) {
    ClozePiece piece;
    piece.text = text;
    return piece;
}

using text::is_digit;

// A deletion's opening at `at`: "{{c", card numbers with commas between,
// "::". Numbers too large for a card and empty ones are passed over; at
// least one must remain. Returns the deletion and sets `end` past the
// opening.
std::optional<ClozePiece> opening_at(std::string_view field, std::size_t at, std::size_t& end) {
    if (field.substr(at, 3) != "{{c") return std::nullopt;
    std::size_t i = at + 3;
    // A set keeps the numbers ascending and without repeats, which is_on relies on for its binary
    // search.
    std::set<std::uint16_t> cards;
    std::uint32_t number = 0;
    bool digits = false, too_large = false;
    const auto take = [&] {
        // Called at each comma and once after the loop, for the last number. "{{c1,,70000,2::"
        // keeps 1 and 2: the gap has no digits and 70000 does not fit 16 bits.
        if (digits && !too_large) cards.insert(static_cast<std::uint16_t>(number));
        number = 0;
        digits = too_large = false;
    };
    for (; i < field.size() && (is_digit(field[i]) || field[i] == ','); ++i) {
        if (field[i] == ',') {
            take();
            continue;
        }
        digits = true;
        number = number * 10 + static_cast<std::uint32_t>(field[i] - '0');
        if (number > 0xFFFF) {
            too_large = true;
            // Pinning the value also keeps the multiplication within 32 bits: 65536 * 10 + 9 is
            // 655369, and the next digit starts from 65536 again.
            number = 0x10000;  // stays too large however many digits follow
        }
    }
    take();
    // Without a usable number or the "::" this is ordinary text, and `end` is left as it was.
    if (cards.empty() || field.substr(i, 2) != "::") return std::nullopt;
    end = i + 2;
    ClozePiece deletion;
    deletion.deletion = true;
    deletion.cards.assign(cards.begin(), cards.end());
    return deletion;
}

class Reader {
public:
    explicit Reader(std::string_view field) : field_(field) {}

    std::vector<ClozePiece> run() {
        // `start` marks the first character not yet handed on, `at` the place being scanned; the
        // text between them is still pending.
        std::size_t start = 0, at = 0;
        while ((at = field_.find_first_of("{}", at)) != std::string_view::npos) {
            std::size_t end = 0;
            if (auto deletion = opening_at(field_, at, end)) {
                add_text(field_.substr(start, at - start));
                // With ten open, the eleventh opening is skipped but its text is kept in the
                // tenth, and the next "}}" closes the tenth.
                if (open_.size() < kMaxOpen) open_.push_back(std::move(*deletion));
                at = start = end;
            } else if (field_.substr(at, 2) == "}}") {
                add_text(field_.substr(start, at - start));
                close(field_.substr(at, 2));
                at = start = at + 2;
            } else {
                // `start` stays put, so a lone brace remains part of the text. In "{{{c1::x}}" the
                // first brace is passed this way and the opening is found at the second.
                ++at;
            }
        }
        // Text after the last marker may belong to a deletion that was never closed, so it is
        // added before the loop closes those, innermost first.
        add_text(field_.substr(start));
        while (!open_.empty()) close({});
        // The pieces are moved out, so a Reader is good for one run.
        return std::move(out_);
    }

private:
    void add(ClozePiece&& piece) {
        (open_.empty() ? out_ : open_.back().content).push_back(std::move(piece));
    }

    // Text inside a deletion ends at "::", where its hint starts.
    void add_text(std::string_view text) {
        if (!open_.empty()) {
            // "Paris::capital" gives the text "Paris" and the hint "capital". With nothing after
            // the colons the hint is set but empty, which differs from having none.
            if (const std::size_t colons = text.find("::"); colons != std::string_view::npos) {
                open_.back().hint = text.substr(colons + 2);
                text = text.substr(0, colons);
            }
        }
        if (!text.empty()) add(text_piece(text));
    }

    // "}}" ends the innermost deletion; outside any it is text.
    void close(std::string_view marker) {
        if (open_.empty()) {
            add(text_piece(marker));
            return;
        }
        // Taken off the stack before it is added, so that add() puts it in the deletion around it,
        // or at the top level, and not into itself.
        ClozePiece done = std::move(open_.back());
        open_.pop_back();
        add(std::move(done));
    }

    std::string_view field_;
    std::vector<ClozePiece> out_;
    std::vector<ClozePiece> open_;  // innermost last
};

bool is_on(const ClozePiece& deletion, std::uint16_t card) {
    return std::binary_search(deletion.cards.begin(), deletion.cards.end(), card);
}

void add_cards(const std::vector<ClozePiece>& pieces, std::set<std::uint16_t>& cards) {
    for (const ClozePiece& piece : pieces) {
        if (!piece.deletion) continue;
        for (const std::uint16_t card : piece.cards) {
            // Card numbers start at 1; a deletion numbered only 0 makes no card, but those nested
            // in it are still visited.
            if (card != 0) cards.insert(card);
        }
        add_cards(piece.content, cards);
    }
}

void append_text(const std::vector<ClozePiece>& pieces, std::string& out) {
    for (const ClozePiece& piece : pieces) {
        if (piece.deletion) append_text(piece.content, out);
        else out += piece.text;
    }
}

void append_question(const std::vector<ClozePiece>& pieces, std::uint16_t card, std::string& out) {
    for (const ClozePiece& piece : pieces) {
        if (!piece.deletion) {
            out += piece.text;
        } else if (is_on(piece, card)) {
            // The content is not walked, so deletions nested in a hidden one vanish from the
            // question with it. An empty hint shows as "[]", since "..." stands in only when there
            // is no hint.
            out += '[';
            out += piece.hint.value_or("...");
            out += ']';
        } else {
            append_question(piece.content, card, out);
        }
    }
}

void add_answers(const std::vector<ClozePiece>& pieces, std::uint16_t card, std::vector<std::string>& answers) {
    for (const ClozePiece& piece : pieces) {
        if (!piece.deletion) continue;
        if (is_on(piece, card)) {
            std::string hidden;
            append_text(piece.content, hidden);
            answers.push_back(std::move(hidden));
        }
        // Runs even below a deletion already taken, so nested ones on the same card each give an
        // answer: "{{c1::a {{c1::b}}}}" gives "a b" and then "b".
        add_answers(piece.content, card, answers);
    }
}

}  // namespace

std::vector<ClozePiece> read_clozes(std::string_view field) { return Reader(field).run(); }

std::vector<std::uint16_t> cloze_cards(std::string_view field) { return cloze_cards(std::vector{field}); }

std::vector<std::uint16_t> cloze_cards(const std::vector<std::string_view>& fields) {
    std::set<std::uint16_t> cards;
    // One set serves all the fields, so a card number used in two of them is listed once.
    for (const std::string_view field : fields) add_cards(read_clozes(field), cards);
    return {cards.begin(), cards.end()};
}

std::string cloze_text(std::string_view field) {
    // No deletion can open without "{{c", so most fields are copied without being parsed.
    if (field.find("{{c") == std::string_view::npos) return std::string(field);
    std::string out;
    append_text(read_clozes(field), out);
    return out;
}

std::string cloze_question(std::string_view field, std::uint16_t card) {
    std::string out;
    append_question(read_clozes(field), card, out);
    return out;
}

std::string cloze_answer(std::string_view field, std::uint16_t card) {
    std::vector<std::string> answers;
    add_answers(read_clozes(field), card, answers);
    std::string out;
    for (const std::string& answer : answers) {
        // Compares addresses, not text, so only the first element goes without a comma: two equal
        // answers give "Paris, Paris".
        if (&answer != &answers.front()) out += ", ";
        out += answer;
    }
    return out;
}

}  // namespace quizdeck::anki
