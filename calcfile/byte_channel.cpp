#include "calcfile/byte_channel.h"

#include "core/code_lookups.h"

namespace calcfile {

void ByteChannel::reset() {
    counters_.fpos = 0;
    counters_.chksum = 0;
    file_.clear();
}

void ByteChannel::pout(std::uint8_t Data) {
    ++counters_.fpos;
    const auto offset = static_cast<std::size_t>(static_cast<std::uint16_t>(counters_.fpos)) - 1;
    if (file_.size() <= offset) file_.resize(offset + 1);
    file_[offset] = Data;
}

void ByteChannel::pcout(std::uint8_t Data) {
    counters_.chksum += Data;
    pout(Data);
}

void ByteChannel::write_checksum() {
    for (const std::uint8_t byte : core::pair16(counters_.chksum)) pout(byte);
}

}  // namespace calcfile
