// Every byte of a calculator file passes through `pout` (placed at the next
// position) or `pcout` (placed and added to the checksum). The bytes collect
// in memory; the caller hands the finished file to the file system at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace calcfile {

// The sum of `bytes`, exactly: what the file's checksum is the low 16 bits of.
std::uint32_t byte_sum(std::span<const std::uint8_t> bytes);

// Position counter and running checksum; they live in the owner's working
// state so that one record holds everything a Write run uses.
struct ChannelCounters {
    std::int16_t fpos = 0;     // bytes written so far = 1-based position of the last one
    std::uint32_t chksum = 0;  // sum of the checksummed bytes
};

class ByteChannel {
public:
    ByteChannel(ChannelCounters& counters, std::vector<std::uint8_t>& file)
        : counters_(counters), file_(file) {}

    // Start a new file: position 0, checksum 0, no bytes.
    void reset();

    // Places Data at 1-based position fpos + 1.
    void pout(std::uint8_t Data) {
        ++counters_.fpos;
        const auto offset = static_cast<std::size_t>(static_cast<std::uint16_t>(counters_.fpos)) - 1;
        if (offset < file_.size()) {
            file_[offset] = Data;
        } else {
            file_.resize(offset);  // no-op while bytes land one after another
            file_.push_back(Data);
        }
    }

    // Adds Data to the checksum, then places it.
    void pcout(std::uint8_t Data) {
        counters_.chksum += Data;
        pout(Data);
    }

    // pcout of each byte in turn, in one pass.
    void pcout_all(std::span<const std::uint8_t> Data);

    // The checksum modulo 65536, low byte first; not itself checksummed.
    void write_checksum();

    std::uint16_t checksum() const { return static_cast<std::uint16_t>(counters_.chksum & 0xFFFFu); }

private:
    ChannelCounters& counters_;
    std::vector<std::uint8_t>& file_;
};

}  // namespace calcfile
