/*
 * Lays out a program file front to back through a ByteChannel, which tracks the position and the
 * running sum. Fields before the entry header go through pout and stay out of the checksum, while
 * later ones go through pcout. The order of calls therefore fixes both the offsets and the sum,
 * and the checksum can only come last.
 */
#include "calcfile/program_file_layout.h"

#include "core/code_lookups.h"

namespace calcfile {

namespace {
void pout_pair(ByteChannel& channel, std::uint32_t x) {
    for (const std::uint8_t byte : core::pair16(x)) channel.pout(byte);
}
void pcout_pair(ByteChannel& channel, std::uint32_t x) {
    for (const std::uint8_t byte : core::pair16(x)) channel.pcout(byte);
}
}  // namespace

void write_program_file(ByteChannel& channel, std::string_view name,
                        std::span<const std::uint8_t> body) {
    using namespace layout;
    const auto bodylen = static_cast<std::uint32_t>(body.size());

    for (const char c : kSignature) channel.pout(core::stb(std::string_view(&c, 1)));
    for (const std::uint8_t byte : kSignatureTail) channel.pout(byte);
    for (std::size_t i = 0; i < kCommentSize; ++i) {
        channel.pout(i < kComment.size() ? core::stb(kComment.substr(i, 1)) : std::uint8_t{0});
    }
    // Counts the 19 bytes of entry fields and the body, but not the checksum: a 100-byte body
    // gives 119, written as 77 00.
    pout_pair(channel, (kBodyOffset - kChecksumStart) + bodylen);

    // From the entry header on, every byte counts toward the checksum.
    pcout_pair(channel, kEntryHeaderLength);
    // The extra 2 is the program length field in front of the body, so 100 bytes give 102.
    pcout_pair(channel, 2 + bodylen);
    channel.pcout(kProtectedProgramType);
    for (std::size_t i = 0; i < kNameSize; ++i) {
        // Low byte of the character's code; past the name's end, zero padding.
        channel.pcout(i < name.size() ? static_cast<std::uint8_t>(core::rhc(name.substr(i, 1)) & 0xFF)
                                      : std::uint8_t{0});
    }
    channel.pcout(0);  // version
    channel.pcout(0);  // flags
    pcout_pair(channel, 2 + bodylen);
    pcout_pair(channel, bodylen);
    channel.pcout_all(body);

    channel.write_checksum();
}

std::vector<std::uint8_t> make_program_file(std::string_view name,
                                            std::span<const std::uint8_t> body) {
    ChannelCounters counters;
    std::vector<std::uint8_t> file;
    // The final size is known, so the vector allocates once.
    file.reserve(layout::kFileOverhead + body.size());
    ByteChannel channel(counters, file);
    channel.reset();
    write_program_file(channel, name, body);
    return file;
}

}  // namespace calcfile
