// The TI-83 Plus variable file (".8xp") that carries one protected program.
// Offsets from the start of the file; 16-bit numbers little-endian.
//
//   offset      size  field                          checksummed
//   0           8     signature "**TI83F*"
//   8           3     signature tail 1A 0A 00 (read: also 1A 0A 0A)
//   11          42    comment, zero-padded
//   53          2     data section length = 19 + bodylen
//   55          2     entry header length = 13       yes
//   57          2     variable data length = 2 + bodylen   yes
//   59          1     variable type 6 (protected program)  yes
//   60          8     variable name, zero-padded     yes
//   68          1     version 0                      yes
//   69          1     flags 0 (read: any, 80 archived)  yes
//   70          2     variable data length again     yes
//   72          2     program length = bodylen       yes
//   74          bodylen program body                 yes
//   74+bodylen  2     checksum: low 16 bits of the sum of bytes 55..73+bodylen
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "calcfile/byte_channel.h"

namespace calcfile::layout {

inline constexpr std::string_view kSignature = "**TI83F*";
inline constexpr std::uint8_t kSignatureTail[3] = {0x1A, 0x0A, 0x00};
// TI's own link software ends the tail with 0A in the files it saves from a
// calculator; a reader takes either, the writer always writes kSignatureTail.
inline constexpr std::uint8_t kSavedSignatureTailEnd = 0x0A;
// The flags byte of a variable that was in the calculator's archive.
inline constexpr std::uint8_t kArchivedFlag = 0x80;
inline constexpr std::string_view kComment = "Memoriquest Quizdeck";
inline constexpr std::size_t kCommentSize = 42;
inline constexpr std::uint16_t kEntryHeaderLength = 13;
inline constexpr std::uint8_t kProtectedProgramType = 6;
inline constexpr std::uint8_t kProgramType = 5;  // unprotected; readers accept it too
inline constexpr std::size_t kNameSize = 8;

// Offsets of every field, in the order they are written.
inline constexpr std::size_t kSignatureOffset = 0;
inline constexpr std::size_t kSignatureTailOffset = kSignatureOffset + 8;
inline constexpr std::size_t kCommentOffset = kSignatureTailOffset + 3;
inline constexpr std::size_t kDataSectionLengthOffset = kCommentOffset + kCommentSize;
inline constexpr std::size_t kEntryHeaderLengthOffset = kDataSectionLengthOffset + 2;
inline constexpr std::size_t kVariableDataLengthOffset = kEntryHeaderLengthOffset + 2;
inline constexpr std::size_t kVariableTypeOffset = kVariableDataLengthOffset + 2;
inline constexpr std::size_t kNameOffset = kVariableTypeOffset + 1;
inline constexpr std::size_t kVersionOffset = kNameOffset + kNameSize;
inline constexpr std::size_t kFlagsOffset = kVersionOffset + 1;
inline constexpr std::size_t kVariableDataLength2Offset = kFlagsOffset + 1;
inline constexpr std::size_t kProgramLengthOffset = kVariableDataLength2Offset + 2;
inline constexpr std::size_t kBodyOffset = kProgramLengthOffset + 2;
inline constexpr std::size_t kChecksumSize = 2;
inline constexpr std::size_t kFileOverhead = kBodyOffset + kChecksumSize;

// The checksum covers everything from the entry header length to the body's end.
inline constexpr std::size_t kChecksumStart = kEntryHeaderLengthOffset;
static_assert(kEntryHeaderLengthOffset == 55);
static_assert(kBodyOffset == 74);
static_assert(kFileOverhead == 76);
static_assert(kBodyOffset - kEntryHeaderLengthOffset == 19);  // data section = 19 + bodylen
// The entry header is the 13 bytes after its own length field, up to the flags.
static_assert(kVariableDataLength2Offset - kVariableDataLengthOffset == kEntryHeaderLength);

}  // namespace calcfile::layout

namespace calcfile {

// Writes the whole file through the channel, in offset order, ending with the
// checksum. `name` is Windows-1252: cut to 8 bytes, zero-padded, otherwise
// written as given. The channel must have been reset.
void write_program_file(ByteChannel& channel, std::string_view name,
                        std::span<const std::uint8_t> body);

// Convenience for callers without a working state: the complete file bytes.
std::vector<std::uint8_t> make_program_file(std::string_view name,
                                            std::span<const std::uint8_t> body);

}  // namespace calcfile
