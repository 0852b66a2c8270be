/*
 * Reduces a deck name to a folded key and compares decks by these keys, not by the names as
 * written. The key is built level by level: cut at "::", normalised, case-folded and joined with
 * U+001F. Picking a deck needs the whole key, or the key as a leading run of levels; suggesting
 * one counts the edits between keys. Results point back into the caller's deck list, as indexes or
 * as the name stored there.
 */
#include "import/anki/deck_names.h"

#include <algorithm>

#include "text/case_fold.h"
#include "text/nfc.h"
#include "text/utf8.h"

namespace quizdeck::anki {
namespace {

// Rust's char::is_whitespace, which Anki trims a level by.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// One level as Anki stores it: NFC, no control characters, trimmed of
// spaces and colons, "blank" when nothing is left.
std::u32string normal_level(std::u32string_view level) {
    std::u32string out;
    for (const char32_t c : text::nfc(level)) {
        // Dropping U+001F with the other controls keeps a typed one from passing for the separator
        // folded_key puts between levels.
        if (c >= 0x80 || (c >= 0x20 && c != 0x7F)) out.push_back(c);
    }
    const auto trim = [](char32_t c) { return is_white_space(c) || c == U':'; };
    const auto first = std::find_if_not(out.begin(), out.end(), trim);
    const auto last = std::find_if_not(out.rbegin(), out.rend(), trim).base();
    // When all of it is trimmed, first stands at the end and last at the beginning, so the two
    // have crossed.
    if (first >= last) return U"blank";
    return std::u32string(first, last);
}

std::u32string folded_key(std::string_view name) {
    // A name that is not UTF-8 has no deck in a collection, which is.
    const auto decoded = text::decode_utf8(name);
    if (!decoded) return U"\uFFFD";
    std::u32string key;
    std::u32string_view rest = *decoded;
    while (true) {
        // The first "::" cuts, so "a:::b" gives "a" and ":b", whose colon normal_level trims. A
        // name ending in "::" gets a last level "blank".
        const std::size_t at = rest.find(U"::");
        key += text::case_fold(normal_level(rest.substr(0, at)));
        if (at == std::u32string_view::npos) break;
        key += U'\x1F';
        rest = rest.substr(at + 2);
    }
    return key;
}

// Levenshtein distance in a single row: before row[j] is overwritten it holds the value above, and
// diagonal keeps the one above and to the left. "verb" to "verbs" is 1; two swapped letters cost
// 2.
std::size_t edit_distance(std::u32string_view a, std::u32string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::u32string last_level_of(const std::u32string& key) {
    const std::size_t at = key.rfind(U'\x1F');
    return at == std::u32string::npos ? key : key.substr(at + 1);
}

}  // namespace

std::string deck_name_key(std::string_view name) { return text::encode_utf8(folded_key(name)); }

std::vector<std::size_t> decks_named(const std::vector<Deck>& decks, std::string_view name) {
    const std::u32string key = folded_key(name);
    std::vector<std::size_t> out;
    bool named = false;
    for (std::size_t i = 0; i < decks.size(); ++i) {
        const std::u32string deck = folded_key(decks[i].name);
        const bool same = deck == key;
        named = named || same;
        // The separator must follow the prefix, so "spanish" takes in "spanish" + U+001F + "verbs"
        // but not "spanish2".
        if (same || (deck.size() > key.size() && deck.starts_with(key) && deck[key.size()] == U'\x1F')) {
            out.push_back(i);
        }
    }
    // "Spanish::Verbs::x" alone does not make a deck "Spanish::Verbs".
    if (!named) out.clear();
    return out;
}

std::optional<std::string> nearest_deck_name(const std::vector<Deck>& decks, std::string_view name) {
    const std::u32string key = folded_key(name);
    std::optional<std::string> by_level;
    std::size_t levels_matched = 0;
    std::optional<std::string> nearest;
    // One more than the edits allowed, as the test below is strict: a key of 5 characters allows 1
    // edit, one of 6 or more allows 2. On a tie the earlier deck stays.
    std::size_t best = std::max<std::size_t>(1, std::min<std::size_t>(2, key.size() / 3)) + 1;
    for (const Deck& deck : decks) {
        const std::u32string other = folded_key(deck.name);
        if (last_level_of(other) == key) {
            ++levels_matched;
            by_level = deck.name;
        }
        const std::size_t distance = edit_distance(key, other);
        if (distance < best) {
            best = distance;
            nearest = deck.name;
        }
    }
    // A last level shared by several decks points to none of them, so the nearest name by edits is
    // given instead.
    if (levels_matched == 1) return by_level;
    return nearest;
}

}  // namespace quizdeck::anki
