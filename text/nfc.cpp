#include "text/nfc.h"

#include <algorithm>

#include "text/nfc_tables.h"

namespace text {
namespace {

using nfc_data::CharRecord;

// Hangul syllables are composed of jamo by arithmetic, not by table.
constexpr char32_t kSyllableBase = 0xAC00;
constexpr char32_t kLeadingBase = 0x1100;   // L
constexpr char32_t kVowelBase = 0x1161;     // V
constexpr char32_t kTrailingBase = 0x11A7;  // T, one before the first trailing jamo
constexpr char32_t kLeadingCount = 19;
constexpr char32_t kVowelCount = 21;
constexpr char32_t kTrailingCount = 28;
constexpr char32_t kSyllablesPerLeading = kVowelCount * kTrailingCount;
constexpr char32_t kSyllableCount = kLeadingCount * kSyllablesPerLeading;

// Below U+0300 every character is a starter that NFC leaves as it is and that
// nothing composes with its predecessor.
constexpr char32_t kFirstCombiningMark = 0x300;

const CharRecord& record_of(char32_t ch) {
    if (ch > nfc_data::kLastCodePoint) return nfc_data::kRecords[0];
    const std::size_t block = nfc_data::kBlockIndex[ch >> nfc_data::kBlockBits];
    return nfc_data::kRecords[nfc_data::kBlockRecords[block * nfc_data::kBlockSize +
                                                      (ch & (nfc_data::kBlockSize - 1))]];
}

unsigned combining_class(char32_t ch) { return record_of(ch).combining_class; }

bool is_syllable(char32_t ch) { return ch >= kSyllableBase && ch < kSyllableBase + kSyllableCount; }

// Appends the canonical decomposition of `ch`.
void append_decomposed(std::u32string& out, char32_t ch) {
    if (is_syllable(ch)) {
        const char32_t index = ch - kSyllableBase;
        out.push_back(kLeadingBase + index / kSyllablesPerLeading);
        out.push_back(kVowelBase + (index % kSyllablesPerLeading) / kTrailingCount);
        if (index % kTrailingCount != 0) out.push_back(kTrailingBase + index % kTrailingCount);
        return;
    }
    const std::uint16_t at = record_of(ch).decomposition;
    if (at == 0) {
        out.push_back(ch);
        return;
    }
    const char32_t* parts = &nfc_data::kDecompositionPool[at];
    out.append(parts + 1, parts[0]);
}

// Canonical ordering: each run of marks sorted by combining class, marks of
// one class keeping their order. A run may be as long as the text.
void order_marks(std::u32string& text) {
    const auto by_class = [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); };
    std::size_t i = 0;
    while (i < text.size()) {
        if (combining_class(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && combining_class(text[end]) != 0) ++end;
        const auto first = text.begin() + static_cast<std::ptrdiff_t>(i);
        const auto last = text.begin() + static_cast<std::ptrdiff_t>(end);
        if (!std::is_sorted(first, last, by_class)) std::stable_sort(first, last, by_class);
        i = end;
    }
}

// The primary composite of a starter and the character after it, if any.
char32_t compose_pair(char32_t first, char32_t second) {
    if (first >= kLeadingBase && first < kLeadingBase + kLeadingCount && second >= kVowelBase &&
        second < kVowelBase + kVowelCount) {
        return kSyllableBase + ((first - kLeadingBase) * kVowelCount + (second - kVowelBase)) * kTrailingCount;
    }
    if (is_syllable(first) && (first - kSyllableBase) % kTrailingCount == 0 && second > kTrailingBase &&
        second < kTrailingBase + kTrailingCount) {
        return first + (second - kTrailingBase);
    }
    if (!record_of(second).combines_with_previous) return 0;
    const auto* begin = nfc_data::kCompositions;
    const auto* end = begin + nfc_data::kCompositionCount;
    const auto* it = std::lower_bound(begin, end, first, [](const nfc_data::Composition& c, char32_t key) {
        return c.first < key;
    });
    for (; it != end && it->first == first; ++it) {
        if (it->second == second) return it->composite;
    }
    return 0;
}

// Canonical composition of decomposed, canonically ordered text, in place.
void compose(std::u32string& text) {
    if (text.empty()) return;
    std::size_t starter = 0;
    // A text that opens with a mark has no starter to compose with yet.
    unsigned last_class = combining_class(text[0]) == 0 ? 0 : 256;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t ch = text[i];
        const unsigned cc = combining_class(ch);
        // Not blocked: nothing between the starter and this character, or
        // only marks of a lower class.
        if (last_class < cc || last_class == 0) {
            if (const char32_t composite = compose_pair(text[starter], ch)) {
                text[starter] = composite;
                continue;
            }
        }
        if (cc == 0) starter = kept;
        last_class = cc;
        text[kept++] = ch;
    }
    text.resize(kept);
}

}  // namespace

std::u32string nfc(std::u32string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char32_t ch) { return ch < kFirstCombiningMark; })) {
        return std::u32string(text);
    }
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t ch : text) append_decomposed(out, ch);
    order_marks(out);
    compose(out);
    return out;
}

const char* nfc_unicode_version() { return nfc_data::kUnicodeVersion; }

}  // namespace text
