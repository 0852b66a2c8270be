/*
 * Turns the bytes of a TI-83 Plus program file into a ProgramFile, or throws ReadFault with the
 * offset and name of the field that failed. Parsing works from the outside in: signature, data
 * section, entry header, then name and program data, each length being compared with the one
 * around it before the body is cut out. FileScanner checks the bounds of the numeric fields. Both
 * checksums are returned side by side: read_program_file compares them, while a caller of
 * parse_program_file must do so itself.
 */
#include "calcfile/program_file_reader.h"

#include <cstdio>

#include "calcfile/byte_channel.h"
#include "calcfile/program_file_layout.h"

namespace calcfile {
namespace {

using core::ReadFault;
namespace L = layout;

// Pads to four digits, so 255 gives 0x00FF. With its terminating zero the text takes 7 of the 8
// characters.
std::string hex16(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Reads numbers out of the file, with a bounds check ahead of each access. It holds a view and
// owns nothing, so the bytes must outlive it.
class FileScanner {
public:
    explicit FileScanner(std::span<const std::uint8_t> file) : file_(file) {}

    // The file must reach at least to `end` for the field starting at `at`.
    void need(std::size_t at, std::size_t size, const char* field) const {
        // A field that ends exactly where the file ends passes: offset 10 and size 2 need 12
        // bytes.
        if (file_.size() < at + size) {
            throw ReadFault(at, field, "is cut short: the file ends after " + std::to_string(file_.size()) +
                                           " bytes, the field needs " + std::to_string(at + size));
        }
    }

    std::uint8_t u8(std::size_t at, const char* field) const {
        need(at, 1, field);
        return file_[at];
    }

    std::uint16_t u16(std::size_t at, const char* field) const {
        need(at, 2, field);
        // The low byte comes first: 2C 01 gives 0x012C, which is 300.
        return static_cast<std::uint16_t>(file_[at] | file_[at + 1] << 8);
    }

    void expect16(std::size_t at, std::uint16_t value, const char* field, const std::string& why) const {
        const std::uint16_t found = u16(at, field);
        if (found != value) {
            throw ReadFault(at, field, "is " + std::to_string(found) + ", expected " +
                                           std::to_string(value) + " " + why);
        }
    }

    std::span<const std::uint8_t> bytes() const { return file_; }

private:
    std::span<const std::uint8_t> file_;
};

}  // namespace

ProgramFile parse_program_file(std::span<const std::uint8_t> file) {
    const FileScanner scan(file);

    scan.need(L::kSignatureOffset, L::kSignature.size(), "signature");
    for (std::size_t i = 0; i < L::kSignature.size(); ++i) {
        // Comparing byte by byte lets the fault carry the offset of the first byte that differs.
        if (file[L::kSignatureOffset + i] != static_cast<std::uint8_t>(L::kSignature[i])) {
            throw ReadFault(L::kSignatureOffset + i, "signature",
                            "is not \"**TI83F*\": not a TI-83 Plus variable file");
        }
    }
    scan.need(L::kSignatureTailOffset, sizeof L::kSignatureTail, "signature tail");
    for (std::size_t i = 0; i < sizeof L::kSignatureTail; ++i) {
        const std::uint8_t byte = file[L::kSignatureTailOffset + i];
        const bool last = i + 1 == sizeof L::kSignatureTail;
        // The alternative value is accepted in the last tail byte alone; the bytes before it must
        // match exactly.
        if (byte != L::kSignatureTail[i] && !(last && byte == L::kSavedSignatureTailEnd)) {
            throw ReadFault(L::kSignatureTailOffset + i, "signature tail", "is not 1A 0A 00 (or 1A 0A 0A)");
        }
    }

    // The data section runs from the entry header to the checksum.
    const std::uint16_t data_length = scan.u16(L::kDataSectionLengthOffset, "data section length");
    // The sum is made in size_t, so a length near 65535 does not wrap. The sizes must be equal, so
    // extra bytes after the checksum are refused as well as missing ones.
    const std::size_t expected_size = L::kChecksumStart + data_length + L::kChecksumSize;
    if (expected_size != file.size()) {
        throw ReadFault(L::kDataSectionLengthOffset, "data section length",
                        "is " + std::to_string(data_length) + ", which makes a " +
                            std::to_string(expected_size) + "-byte file, but the file has " +
                            std::to_string(file.size()) + " bytes");
    }
    // With the size check above, this guarantees that the file reaches the body offset, which the
    // unchecked reads of the name below rely on. It also keeps the subtraction in the variable
    // length message from going below zero.
    if (data_length < L::kBodyOffset - L::kChecksumStart) {
        throw ReadFault(L::kDataSectionLengthOffset, "data section length",
                        "is " + std::to_string(data_length) + ", too short for one program entry (" +
                            std::to_string(L::kBodyOffset - L::kChecksumStart) + " bytes at least)");
    }

    scan.expect16(L::kEntryHeaderLengthOffset, L::kEntryHeaderLength, "entry header length",
                  "(the TI-83 Plus entry header)");
    const std::uint16_t variable_length = scan.u16(L::kVariableDataLengthOffset, "variable data length");
    const std::size_t entry_overhead = L::kProgramLengthOffset - L::kChecksumStart;  // 17
    // A 100-byte program has a variable length of 102 and a data section of 102 + 17 = 119 bytes.
    if (variable_length + entry_overhead != data_length) {
        throw ReadFault(L::kVariableDataLengthOffset, "variable data length",
                        "is " + std::to_string(variable_length) + ", but the data section leaves " +
                            std::to_string(data_length - entry_overhead) + " bytes for the variable");
    }

    ProgramFile result;
    result.type = scan.u8(L::kVariableTypeOffset, "variable type");
    if (result.type != L::kProgramType && result.type != L::kProtectedProgramType) {
        throw ReadFault(L::kVariableTypeOffset, "variable type",
                        "is " + std::to_string(result.type) +
                            ", not a program (5) or protected program (6)");
    }
    // A name that fills the whole field has no zero byte after it, so the field size ends the loop
    // too.
    for (std::size_t i = 0; i < L::kNameSize && file[L::kNameOffset + i] != 0; ++i) {
        result.name.push_back(static_cast<char>(file[L::kNameOffset + i]));
    }
    scan.expect16(L::kVariableDataLength2Offset, variable_length, "variable data length (repeated)",
                  "like the first variable data length");
    const std::uint16_t program_length = scan.u16(L::kProgramLengthOffset, "program length");
    // The variable holds the two-byte program length and then the program. The addition is wider
    // than 16 bits, so 65535 gives 65537 and cannot pass for 1.
    if (program_length + 2u != variable_length) {
        throw ReadFault(L::kProgramLengthOffset, "program length",
                        "is " + std::to_string(program_length) + ", but the variable has room for " +
                            std::to_string(variable_length - 2) + " bytes");
    }

    // This is a view, not a copy: the caller must keep the file's bytes alive as long as the
    // result's body is used.
    result.body = file.subspan(L::kBodyOffset, program_length);
    const std::size_t checksum_offset = L::kBodyOffset + program_length;
    // The sum runs from the entry header to the last body byte, and its low 16 bits are kept:
    // 0x12345 becomes 0x2345.
    const std::uint32_t sum = byte_sum(file.subspan(L::kChecksumStart, checksum_offset - L::kChecksumStart));
    result.computed_checksum = static_cast<std::uint16_t>(sum & 0xFFFFu);
    result.stored_checksum = scan.u16(checksum_offset, "checksum");
    return result;
}

ProgramFile read_program_file(std::span<const std::uint8_t> file) {
    ProgramFile result = parse_program_file(file);
    if (!result.checksum_holds()) {
        // The checksum follows the body directly, so its offset can be worked out again from the
        // body's size.
        throw core::ReadFault(layout::kBodyOffset + result.body.size(), "checksum",
                              "is " + hex16(result.stored_checksum) + ", but the bytes sum to " +
                                  hex16(result.computed_checksum));
    }
    return result;
}

}  // namespace calcfile
