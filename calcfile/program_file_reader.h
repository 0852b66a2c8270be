// Reads a calculator program file back: the inverse of write_program_file.
// Every length field is checked against the file's real size before it is
// trusted, so a truncated or damaged file is refused with the first fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/read_fault.h"

namespace calcfile {

struct ProgramFile {
    std::string name;                    // the variable name, up to its first zero byte
    std::uint8_t type = 0;               // 5 program, 6 protected program
    std::span<const std::uint8_t> body;  // the program's data, inside the caller's bytes
    std::uint16_t stored_checksum = 0;
    std::uint16_t computed_checksum = 0;
    bool checksum_holds() const { return stored_checksum == computed_checksum; }
};

// Checks the container (signature, lengths against the file size, entry
// header, type) and returns it, checksum unchecked. Raises core::ReadFault.
// Takes a deck as TI's link software saves it from a calculator too: the
// signature tail 1A 0A 0A, and any version and flags byte (80: archived).
ProgramFile parse_program_file(std::span<const std::uint8_t> file);

// parse_program_file, then a checksum that does not match is a fault too.
ProgramFile read_program_file(std::span<const std::uint8_t> file);

}  // namespace calcfile
