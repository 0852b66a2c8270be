#include "cli/canonical_composition.h"

#include <algorithm>
#include <array>

namespace quizdeck {
namespace {

struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

// Every Windows-1252 letter with a canonical decomposition, sorted by base
// and mark. None of them decomposes further than a base and one mark.
constexpr Composition kCompositions[] = {
    {U'A', 0x0300, 0x00C0}, {U'A', 0x0301, 0x00C1}, {U'A', 0x0302, 0x00C2},
    {U'A', 0x0303, 0x00C3}, {U'A', 0x0308, 0x00C4}, {U'A', 0x030A, 0x00C5},
    {U'C', 0x0327, 0x00C7}, {U'E', 0x0300, 0x00C8}, {U'E', 0x0301, 0x00C9},
    {U'E', 0x0302, 0x00CA}, {U'E', 0x0308, 0x00CB}, {U'I', 0x0300, 0x00CC},
    {U'I', 0x0301, 0x00CD}, {U'I', 0x0302, 0x00CE}, {U'I', 0x0308, 0x00CF},
    {U'N', 0x0303, 0x00D1}, {U'O', 0x0300, 0x00D2}, {U'O', 0x0301, 0x00D3},
    {U'O', 0x0302, 0x00D4}, {U'O', 0x0303, 0x00D5}, {U'O', 0x0308, 0x00D6},
    {U'S', 0x030C, 0x0160}, {U'U', 0x0300, 0x00D9}, {U'U', 0x0301, 0x00DA},
    {U'U', 0x0302, 0x00DB}, {U'U', 0x0308, 0x00DC}, {U'Y', 0x0301, 0x00DD},
    {U'Y', 0x0308, 0x0178}, {U'Z', 0x030C, 0x017D}, {U'a', 0x0300, 0x00E0},
    {U'a', 0x0301, 0x00E1}, {U'a', 0x0302, 0x00E2}, {U'a', 0x0303, 0x00E3},
    {U'a', 0x0308, 0x00E4}, {U'a', 0x030A, 0x00E5}, {U'c', 0x0327, 0x00E7},
    {U'e', 0x0300, 0x00E8}, {U'e', 0x0301, 0x00E9}, {U'e', 0x0302, 0x00EA},
    {U'e', 0x0308, 0x00EB}, {U'i', 0x0300, 0x00EC}, {U'i', 0x0301, 0x00ED},
    {U'i', 0x0302, 0x00EE}, {U'i', 0x0308, 0x00EF}, {U'n', 0x0303, 0x00F1},
    {U'o', 0x0300, 0x00F2}, {U'o', 0x0301, 0x00F3}, {U'o', 0x0302, 0x00F4},
    {U'o', 0x0303, 0x00F5}, {U'o', 0x0308, 0x00F6}, {U's', 0x030C, 0x0161},
    {U'u', 0x0300, 0x00F9}, {U'u', 0x0301, 0x00FA}, {U'u', 0x0302, 0x00FB},
    {U'u', 0x0308, 0x00FC}, {U'y', 0x0301, 0x00FD}, {U'y', 0x0308, 0x00FF},
    {U'z', 0x030C, 0x017E},
};

// Characters that NFC replaces by another one on their own.
struct Singleton {
    char32_t from;
    char32_t to;
};
constexpr Singleton kSingletons[] = {
    {0x0340, 0x0300},  // COMBINING GRAVE TONE MARK -> COMBINING GRAVE ACCENT
    {0x0341, 0x0301},  // COMBINING ACUTE TONE MARK -> COMBINING ACUTE ACCENT
    {0x037E, U';'},    // GREEK QUESTION MARK
    {0x0387, 0x00B7},  // GREEK ANO TELEIA -> MIDDLE DOT
    {0x1FEF, U'`'},    // GREEK VARIA
    {0x1FFD, 0x00B4},  // GREEK OXIA -> ACUTE ACCENT
    {0x212A, U'K'},    // KELVIN SIGN
    {0x212B, 0x00C5},  // ANGSTROM SIGN -> A WITH RING ABOVE
};

char32_t canonical_singleton(char32_t ch) {
    for (const auto& s : kSingletons) {
        if (s.from == ch) return s.to;
    }
    return ch;
}

const Composition* find_composition(char32_t base, char32_t mark) {
    const auto key = [](const Composition& c) { return std::pair(c.base, c.mark); };
    const auto it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::pair(base, mark),
                                     [&](const Composition& c, const std::pair<char32_t, char32_t>& k) {
                                         return key(c) < k;
                                     });
    return it != std::end(kCompositions) && it->base == base && it->mark == mark ? it : nullptr;
}

}  // namespace

std::u32string compose_canonically(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t original : text) {
        const char32_t ch = canonical_singleton(original);
        // A mark right after its base merges with it. With any other mark in
        // between, one mark is left over whatever NFC would do, and the text
        // has no Windows-1252 form anyway.
        if (!out.empty()) {
            if (const Composition* c = find_composition(out.back(), ch)) {
                out.back() = c->composed;
                continue;
            }
        }
        out.push_back(ch);
    }
    return out;
}

}  // namespace quizdeck
