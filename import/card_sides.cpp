/*
 * Takes one UTF-8 field to a Windows-1252 side. An oversized field is only measured and a plain
 * ASCII one is returned at once. Any other goes through markup or cloze removal, decoding, sign
 * folding, space tidying and NFC, in that order, before each character is looked up in
 * Windows-1252. Problems are appended to the caller's vector, and the tally gathers counts over
 * many calls until notes_of turns it into notes.
 */
#include "import/card_sides.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/card_set_body.h"
#include "import/cloze.h"
#include "import/html_field.h"
#include "text/byte_words.h"
#include "text/nfc.h"
#include "text/spaces.h"
#include "text/text_decoding.h"
#include "text/typographic_signs.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

bool is_line_break(char32_t ch) { return ch == U'\r' || ch == U'\n'; }

// A side far longer than a calculator side is only measured: converting
// megabytes of it would cost many times the input in memory.
constexpr std::size_t kMeasuredOnly = 1 << 16;

InputProblem tab_problem(std::size_t line, Side side, const std::u32string& text) {
    return {.kind = ProblemKind::TabInLine, .line = line, .side = side, .text = text.substr(0, kKeptTextLength)};
}

}  // namespace

// Most sides are printable ASCII and need none of the steps below: no markup
// or cloze rules, nothing to decode or fold, no spaces to tidy, already NFC,
// and Windows-1252 holds every such letter as itself. Such a side is taken as
// it stands; any other side (or one too long, which is a problem) takes the
// whole way.
bool is_plain_side(std::string_view field, const SideRules& rules) {
    if (rules.html || rules.cloze || field.size() > core::kMaxSideLength) return false;
    // A field under eight bytes cannot fill a 64-bit word, so it is tested byte by byte; longer
    // ones are tested a word at a time.
    const bool printable =
        field.size() < 8 ? std::all_of(field.begin(), field.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })
                         : text::every_word(field, [](std::uint64_t word) {
                               // The three terms flag non-ASCII bytes, control characters and DEL,
                               // and one flagged byte fails the field. "é" is C3 A9 in UTF-8, both
                               // with the top bit set, so it takes the whole way.
                               return ((word & text::kTopBits) | text::control_bytes(word) |
                                       text::bytes_equal(word, 0x7F)) == 0;
                           });
    if (!printable) return false;
    // Only spaces need a look here: a tab has already failed the printable test, which is also why
    // tab_is_problem is not consulted.
    return !rules.collapse_spaces ||
           !(field.starts_with(' ') || field.ends_with(' ') || field.find("  ") != std::string_view::npos);
}

std::u32string quoted_start(std::string_view side) {
    // A UTF-8 character takes at most four bytes, so this prefix is enough for the quote without
    // decoding a huge field. The loop then steps back off continuation bytes: with "é" at offsets
    // 9 and 10, a cut at 10 moves to 9 and leaves the letter out whole.
    std::size_t cut = std::min(side.size(), 4 * kKeptTextLength);
    while (cut > 0 && cut < side.size() && (static_cast<unsigned char>(side[cut]) & 0xC0) == 0x80) --cut;
    return text::nfc(text::decode_text(side.substr(0, cut), text::Encoding::Utf8).text).substr(0, kKeptTextLength);
}

namespace {

// side_to_windows1252 for a side already in NFC.
std::optional<std::string> composed_to_windows1252(const std::u32string& composed, std::size_t line, Side side,
                                                   std::vector<InputProblem>& problems) {
    // The vector may already hold problems of other sides; only those added from here on withhold
    // this side's bytes.
    const std::size_t before = problems.size();
    const auto problem = [&](ProblemKind kind) {
        return InputProblem{.kind = kind, .line = line, .side = side, .text = composed.substr(0, kKeptTextLength)};
    };

    std::string bytes;
    std::u32string named;  // each missing character reported once per side
    for (const char32_t ch : composed) {
        if (ch == 0) {
            // A run of NULs gives one problem. The size test comes first so that a NUL problem
            // left by an earlier side does not hide this side's own.
            if (problems.size() == before || problems.back().kind != ProblemKind::NulCharacter) {
                problems.push_back(problem(ProblemKind::NulCharacter));
            }
            continue;
        }
        if (is_line_break(ch)) continue;  // reported once below
        const auto byte = text::unicode_to_cp1252(ch);
        if (byte) {
            bytes.push_back(static_cast<char>(*byte));
        } else if (named.find(ch) == std::u32string::npos) {
            named.push_back(ch);
            auto p = problem(ProblemKind::NoWindows1252Form);
            p.character = ch;
            problems.push_back(std::move(p));
        }
    }
    if (std::any_of(composed.begin(), composed.end(), is_line_break)) {
        problems.push_back(problem(ProblemKind::LineBreakInSide));
    }
    // Characters as the calculator counts them: one byte each once converted.
    if (composed.size() > core::kMaxSideLength) {
        // The composed text is measured, not `bytes`, which lacks the characters skipped above: 12
        // convertible letters and 3 missing ones count as 15.
        auto p = problem(ProblemKind::SideTooLong);
        p.count = composed.size();
        problems.push_back(std::move(p));
    }
    if (problems.size() != before) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> side_to_windows1252(std::u32string_view text, std::size_t line, Side side,
                                               std::vector<InputProblem>& problems) {
    // Composing comes first because "e" followed by U+0301 becomes the single U+00E9, which has a
    // Windows-1252 byte; left apart, the accent would be a missing character and would count
    // towards the length.
    return composed_to_windows1252(text::nfc(text), line, side, problems);
}

ConvertedSide field_to_side(std::string_view field, std::size_t line, Side side, const SideRules& rules,
                            SideTally& tally, std::vector<InputProblem>& problems) {
    // A large HTML field is mostly markup (an image given as data: in its tag): measured once that is gone.
    SlimHtml slim;
    if (rules.html && field.size() > kMeasuredOnly) {
        // `slim` is declared outside this block because `field` now comes from it and its
        // character count is read below.
        slim = slim_html(field);
        field = slim.html;
    }
    // Tested again after slimming, so an HTML field that was large only by its markup goes on as
    // usual. One still too large has been through slim_html, so its text_characters is filled in.
    if (field.size() > kMeasuredOnly) {
        const auto characters = rules.html ? slim.text_characters
                                           : static_cast<std::size_t>(std::count_if(field.begin(), field.end(), [](char c) {
                                                 // Continuation bytes are left out, so each character
                                                 // counts once: "é" is two bytes but one character.
                                                 return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                             }));
        problems.push_back({.kind = ProblemKind::SideTooLong, .line = line, .side = side,
                            .text = quoted_start(field), .count = characters});
        // `empty` stays false here, so the caller can tell an oversized side from a blank one.
        return {};
    }
    if (is_plain_side(field, rules)) {
        ConvertedSide plain{std::string(field), field.empty(), false, std::nullopt};
        // Each byte is 7-bit ASCII at this point, so widening it gives the code point without
        // decoding.
        if (rules.keep_text) plain.text.emplace(field.begin(), field.end());
        return plain;
    }
    std::string plain;
    std::size_t media = 0;
    if (rules.html) {
        if (holds_mathjax(field) && tally.mathjax_last != line) {
            if (tally.mathjax++ == 0) tally.mathjax_line = line;
            tally.mathjax_last = line;
        }
        HtmlSide html = html_field_to_side(field);
        tally.joined += html.lines_joined;
        tally.media += html.media_removed;
        media = html.media_removed;
        plain = std::move(html.text);
        // `field` now views `plain`, which must stay unchanged until the text is decoded.
        field = plain;
    } else if (rules.cloze) {
        plain = anki::cloze_text(field);
        field = plain;
    }
    std::u32string text = text::decode_text(field, text::Encoding::Utf8).text;
    if (!rules.keep_signs) {
        text::FoldedSigns folded = text::fold_typographic_signs(text);
        tally.signs += folded.replaced;
        tally.sign_kinds |= folded.kinds;
        text = std::move(folded.text);
    }
    // HTML fields have their spaces collapsed whatever collapse_spaces says, and only there is a
    // no-break space treated as a space.
    text = text::tidy_spaces(text, {.no_break_is_space = rules.html, .collapse = rules.collapse_spaces || rules.html});
    // Checked after tidying, so only a tab that is still in the side is reported.
    if (rules.tab_is_problem && text.find(U'\t') != std::u32string::npos) problems.push_back(tab_problem(line, side, text));
    text = text::nfc(text);
    auto bytes = composed_to_windows1252(text, line, side, problems);
    // Taken before `text` may be moved into the result below. A side is media_only when nothing is
    // left of it and html_field_to_side removed at least one sound or image.
    const bool empty = text.empty();
    ConvertedSide converted{std::move(bytes), empty, empty && media > 0, std::nullopt};
    if (rules.keep_text) converted.text = std::move(text);
    return converted;
}

bool holds_mathjax(std::string_view field) {
    for (const auto& [open, close] : {std::pair{"\\(", "\\)"}, std::pair{"\\[", "\\]"}}) {
        // The first opening is enough: a closing that follows a later opening follows the first
        // one too. "\) x \(" does not count, as its closing comes before.
        const std::size_t at = field.find(open);
        if (at != std::string_view::npos && field.find(close, at + 2) != std::string_view::npos) return true;
    }
    return false;
}

// A count of zero gives no note, so an untouched input gives an empty list. The MathJax note also
// carries the first line where a formula was found.
std::vector<ImportNote> notes_of(const SideTally& tally) {
    std::vector<ImportNote> notes;
    if (tally.joined) notes.push_back({NoteKind::SidesJoined, tally.joined});
    if (tally.media) notes.push_back({NoteKind::MediaRemoved, tally.media});
    if (tally.signs) notes.push_back({.kind = NoteKind::SignsReplaced, .count = tally.signs, .sign_kinds = tally.sign_kinds});
    if (tally.mathjax) notes.push_back({.kind = NoteKind::MathJaxAsTyped, .count = tally.mathjax, .line = tally.mathjax_line});
    return notes;
}

}  // namespace quizdeck
