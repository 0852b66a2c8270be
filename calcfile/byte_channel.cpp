#include "calcfile/byte_channel.h"

#include "core/code_lookups.h"

#include <algorithm>

namespace calcfile {

void ByteChannel::reset() {
    counters_.fpos = 0;
    counters_.chksum = 0;
    file_.clear();
}

void ByteChannel::pcout_all(std::span<const std::uint8_t> Data) {
    // Same bytes, same order as byte-by-byte pcout; the sum is kept in a local
    // so the compiler need not reload it after every byte stored.
    std::uint32_t sum = counters_.chksum;
    for (const std::uint8_t byte : Data) sum += byte;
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
