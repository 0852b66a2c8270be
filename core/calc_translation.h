// The calculator shows its accented letters, [ and ß at codes of its own;
// every other character keeps its Windows-1252 code.
#pragma once

#include <array>
#include <cstdint>

namespace core {

namespace detail {
extern const std::array<std::uint8_t, 256> kToCalcCode;
extern const std::array<std::uint8_t, 256> kFromCalcCode;
}  // namespace detail

// The one ASCII character with a calculator code of its own: every other
// ASCII character is its own code, and every ASCII code shows as itself.
inline constexpr char kTranslatedAscii = '[';

// Windows-1252 code -> calculator code. Total, never fails.
inline std::uint8_t to_calc_code(std::uint8_t cp1252) { return detail::kToCalcCode[cp1252]; }

// Calculator code -> the Windows-1252 character the calculator shows for it.
// Used to read a deck back: codes 138-181, 188 and 193 come back as the
// accented letter, ß or [ they display, whatever byte produced them.
inline std::uint8_t from_calc_code(std::uint8_t calc) { return detail::kFromCalcCode[calc]; }

}  // namespace core
