/*
 * Builds both translation tables at compile time, so the lookups in the header are plain array
 * reads. Each table starts as the identity and the exceptions are written over it. The two are not
 * exact inverses: byte 138 and Á (193) both translate to 138, which reads back as Á.
 */
#include "core/calc_translation.h"

#include <array>
#include <string_view>

namespace core {
namespace {

// The calculator's accented letters in its own order, starting at code 138.
// Windows-1252 bytes: ÁÀÂÄáàâäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÖóòôöÚÙÛÜúùûüÇçÑñ
constexpr std::string_view kAccentTable =
    "\xC1\xC0\xC2\xC4\xE1\xE0\xE2\xE4"
    "\xC9\xC8\xCA\xCB\xE9\xE8\xEA\xEB"
    "\xCD\xCC\xCE\xCF\xED\xEC\xEE\xEF"
    "\xD3\xD2\xD4\xD6\xF3\xF2\xF4\xF6"
    "\xDA\xD9\xDB\xDC\xFA\xF9\xFB\xFC"
    "\xC7\xE7\xD1\xF1";
static_assert(kAccentTable.size() == 44);
constexpr std::uint8_t kFirstAccentCode = 138;
constexpr std::uint8_t kLeftBracket = 91, kLeftBracketCalc = 193;
constexpr std::uint8_t kSharpS = 223, kSharpSCalc = 188;

struct Tables {
    std::array<std::uint8_t, 256> to{};
    std::array<std::uint8_t, 256> from{};
};

constexpr Tables make_tables() {
    Tables t;
    for (int c = 0; c < 256; ++c) {
        t.to[c] = static_cast<std::uint8_t>(c);
        t.from[c] = static_cast<std::uint8_t>(c);
    }
    for (std::size_t j = 0; j < kAccentTable.size(); ++j) {
        // Without the cast, a signed char would make 0xC1 a negative index. For j = 0, to[193]
        // becomes 138 and from[138] becomes 193.
        const auto letter = static_cast<std::uint8_t>(kAccentTable[j]);
        const auto calc = static_cast<std::uint8_t>(kFirstAccentCode + j);
        t.to[letter] = calc;
        t.from[calc] = letter;
    }
    t.to[kLeftBracket] = kLeftBracketCalc;
    t.from[kLeftBracketCalc] = kLeftBracket;
    t.to[kSharpS] = kSharpSCalc;
    t.from[kSharpSCalc] = kSharpS;
    return t;
}

constexpr Tables kTables = make_tables();

constexpr bool ascii_is_its_own_code_but_one() {
    for (int c = 0; c < 0x80; ++c) {
        // Fails when `[` maps to itself or another ASCII code does not.
        if (kTables.from[c] != c || (kTables.to[c] == c) == (c == kTranslatedAscii)) return false;
    }
    return true;
}
// put_strings copies runs of ASCII without `[` untranslated and relies on this.
static_assert(ascii_is_its_own_code_but_one());

}  // namespace

namespace detail {
const std::array<std::uint8_t, 256> kToCalcCode = kTables.to;
const std::array<std::uint8_t, 256> kFromCalcCode = kTables.from;
}  // namespace detail

}  // namespace core
