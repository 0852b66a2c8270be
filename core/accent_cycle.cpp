#include "core/accent_cycle.h"

#include <array>
#include <initializer_list>

namespace core {
namespace {

// Each cycle: the plain character, then its forms in the order a grave
// accent steps through them (Windows-1252 codes). B pairs with ß, the digit
// zero (not the letter O) with Ø and ø, X and x with the multiplication and
// division signs.
constexpr std::initializer_list<std::initializer_list<std::int32_t>> kCycles = {
    {'A', 192, 193, 194, 195, 196, 197, 198},
    {'B', 223},
    {'C', 199},
    {'D', 208},
    {'E', 200, 201, 202, 203},
    {'I', 204, 205, 206, 207},
    {'N', 209},
    {'O', 210, 211, 212, 213, 214},
    {'U', 217, 218, 219, 220},
    {'X', 215},
    {'Y', 221},
    {'0', 216, 248},
    {'a', 224, 225, 226, 227, 228, 229, 230},
    {'c', 231},
    {'d', 240},
    {'e', 232, 233, 234, 235},
    {'i', 236, 237, 238, 239},
    {'n', 241},
    {'o', 242, 243, 244, 245, 246},
    {'u', 249, 250, 251, 252},
    {'x', 247},
    {'y', 253, 255},
};

constexpr std::array<std::int32_t, 256> make_table() {
    std::array<std::int32_t, 256> table{};
    for (std::int32_t code = 0; code < 256; ++code) table[code] = code;
    for (const auto& cycle : kCycles) {
        const std::int32_t* first = cycle.begin();
        for (const std::int32_t* it = first; it != cycle.end(); ++it) {
            const std::int32_t* next = it + 1 == cycle.end() ? first : it + 1;
            table[*it] = *next;
        }
    }
    table[kBackslash] = kGraveAccent;  // the one way to type a grave accent
    return table;
}

constexpr auto kTable = make_table();

}  // namespace

std::int32_t accent_cycle(std::int32_t code) {
    if (code < 0 || code > 255) return code;
    return kTable[code];
}

}  // namespace core
