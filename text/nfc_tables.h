// The character data behind text::nfc, generated from Unicode's files by
// make_nfc_tables.py into nfc_tables.cpp. Only nfc.cpp reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text::nfc_data {

extern const char kUnicodeVersion[];

// What normalisation needs to know of one character.
struct CharRecord {
    std::uint8_t combining_class;         // canonical combining class, 0 for a starter
    std::uint8_t combines_with_previous;  // 1 when it is the second of a composition pair
    std::uint16_t decomposition;          // index in kDecompositionPool, 0 for none
};

// A character's record: kRecords[kBlockRecords[kBlockIndex[c >> kBlockBits] * kBlockSize + (c & mask)]].
inline constexpr unsigned kBlockBits = 7;
inline constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
inline constexpr char32_t kLastCodePoint = 0x10FFFF;
extern const CharRecord kRecords[];
extern const std::uint16_t kBlockIndex[(kLastCodePoint + 1) >> kBlockBits];
extern const std::uint16_t kBlockRecords[];

// At a decomposition's index: its length, then its characters, fully
// decomposed (every character in it has no canonical decomposition).
extern const char32_t kDecompositionPool[];

// The primary composites NFC may form, sorted by first then second.
struct Composition {
    char32_t first;
    char32_t second;
    char32_t composite;
};
extern const Composition kCompositions[];
extern const std::size_t kCompositionCount;

}  // namespace text::nfc_data
