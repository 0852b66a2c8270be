// The first fault a reader finds, as its offset and field: what the reader
// tests of the container and of the card set compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/read_fault.h"

namespace testing_support {

struct Fault {
    std::size_t offset;
    std::string field;
    bool operator==(const Fault&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Fault& f) { return os << f.field << " at " << f.offset; }

// Runs `read`; the fault it raises, or nothing when it reads without one.
template <typename Read>
std::optional<Fault> first_fault(Read&& read) {
    try {
        read();
        return std::nullopt;
    } catch (const core::ReadFault& fault) {
        return Fault{fault.offset(), fault.field()};
    }
}

// One case of a table of damaged inputs: what it shows, how the good bytes
// are damaged, and the fault the reader must name.
struct CorruptionCase {
    const char* what;
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> corrupt;
    Fault fault;
};

inline std::vector<std::uint8_t> with_byte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

}  // namespace testing_support
