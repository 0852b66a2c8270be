/*
 * Turns hex text into bytes and back for fixtures. What to_hex writes, with its spaces and line
 * breaks, from_hex reads back to the same bytes.
 */
#include "tests/support/hex.h"

#include <cctype>
#include <stdexcept>

namespace testing_support {

std::vector<std::uint8_t> from_hex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs: for "9A" the 9 waits, then 9 * 16 + 10
    // gives 154.
    int pending = -1;
    for (const char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int value;
        if (c >= '0' && c <= '9') value = c - '0';
        else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        else throw std::invalid_argument("not a hex digit in fixture");
        if (pending < 0) {
            pending = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(pending * 16 + value));
            pending = -1;
        }
    }
    if (pending >= 0) throw std::invalid_argument("odd number of hex digits in fixture");
    return bytes;
}

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The separator goes before each byte but the first, so none trails; bytes 16, 32 and so
        // on start a new line.
        if (i != 0) text += (i % 16 == 0) ? '\n' : ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace testing_support
