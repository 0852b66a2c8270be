// The first thing wrong with a deck being read back: where it is (a byte
// offset from the start of the file), which field it is in, and what is wrong.
// The readers raise it and never print; the tool puts it into words.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace core {

class ReadFault : public std::runtime_error {
public:
    ReadFault(std::size_t offset, std::string field, std::string description)
        : std::runtime_error(field + " at byte " + std::to_string(offset) + ": " + description),
          offset_(offset),
          field_(std::move(field)),
          description_(std::move(description)) {}

    std::size_t offset() const { return offset_; }
    const std::string& field() const { return field_; }
    const std::string& description() const { return description_; }

private:
    std::size_t offset_;
    std::string field_;
    std::string description_;
};

}  // namespace core
