#include "calcfile/byte_channel.h"

#include "core/code_lookups.h"

#include <algorithm>
#include <cstring>

namespace calcfile {

std::uint32_t byte_sum(std::span<const std::uint8_t> bytes) {
    // Eight bytes at a time: the even and the odd bytes of a word are added
    // into four 16-bit lanes, which are added into the total before any can
    // pass 65,535 (at most 2 * 255 a word, 128 words).
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr std::size_t kWordsPerLaneSum = 128;
    std::uint64_t total = 0;
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        const std::size_t words = std::min((bytes.size() - at) / 8, kWordsPerLaneSum);
        std::uint64_t lanes = 0;
        for (const std::size_t end = at + 8 * words; at < end; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
        }
        total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    }
    for (; at < bytes.size(); ++at) total += bytes[at];
    return static_cast<std::uint32_t>(total);
}

void ByteChannel::reset() {
    counters_.fpos = 0;
    counters_.chksum = 0;
    file_.clear();
}

void ByteChannel::pcout_all(std::span<const std::uint8_t> Data) {
    // Same bytes, same order and same sum as byte-by-byte pcout.
    const std::uint32_t sum = counters_.chksum + byte_sum(Data);
    const auto start = static_cast<std::size_t>(static_cast<std::uint16_t>(counters_.fpos));
    if (file_.size() < start + Data.size()) file_.resize(start + Data.size());
    std::copy(Data.begin(), Data.end(), file_.begin() + static_cast<std::ptrdiff_t>(start));
    counters_.fpos = static_cast<std::int16_t>(start + Data.size());
    counters_.chksum = sum;
}

void ByteChannel::write_checksum() {
    for (const std::uint8_t byte : core::pair16(counters_.chksum)) pout(byte);
}

}  // namespace calcfile
