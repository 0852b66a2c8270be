/*
 * Strict conversions that differ in how they refuse: stb returns 255, which is also a real
 * character's code, rhc returns 256, which no byte has, and dec throws.
 */
#include "core/code_lookups.h"

#include <string>

namespace core {

std::uint8_t stb(std::string_view Inp) {
    return Inp.size() == 1 ? static_cast<std::uint8_t>(Inp[0]) : std::uint8_t{255};
}

std::int32_t rhc(std::string_view FFa) {
    return FFa.size() == 1 ? static_cast<std::int32_t>(static_cast<std::uint8_t>(FFa[0])) : 256;
}

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is not the writer's own form
}
}  // namespace

std::uint8_t dec(std::string_view Inp) {
    if (Inp.size() == 2) {
        const int high = hex_digit(Inp[0]);
        const int low = hex_digit(Inp[1]);
        // "9A" gives 9 * 16 + 10 = 154; "9a" falls through to the throw.
        if (high >= 0 && low >= 0) return static_cast<std::uint8_t>(high * 16 + low);
    }
    throw HexConversionError("not two upper-case hexadecimal digits: \"" + std::string(Inp) + "\"");
}

}  // namespace core
