// What can be wrong with an Anki package, as data: the faces word it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quizdeck::anki {

// The most the collection may take once uncompressed; a larger one is
// refused before it is held in memory.
inline constexpr std::size_t kMaxCollectionBytes = 256u << 20;

enum class PackageFault {
    NotZip,              // the bytes are not a zip at all
    NotPackage,          // a zip without an Anki collection in it
    NewerFormat,         // `version` is the package format version found
    Damaged,             // a damaged or truncated zip, collection or database; `detail` says where
    CollectionTooLarge,  // the collection is larger than kMaxCollectionBytes uncompressed
    CannotRead,          // the file itself cannot be read; `detail` is the system's reason
    TooDemanding,        // reading the collection takes more memory or work than its package's size allows
};

class PackageError : public std::runtime_error {
public:
    PackageError(PackageFault fault, std::string detail, std::uint64_t version = 0)
        : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)), version_(version) {}
    PackageFault fault() const { return fault_; }
    // What is damaged, in a few plain words (may be empty).
    const std::string& detail() const { return detail_; }
    std::uint64_t version() const { return version_; }

private:
    PackageFault fault_;
    std::string detail_;
    std::uint64_t version_;
};

// The package reader's own ways of giving up, one for each file of it.
[[noreturn]] inline void fail(PackageFault fault, std::string detail, std::uint64_t version = 0) {
    throw PackageError(fault, std::move(detail), version);
}

[[noreturn]] inline void damaged(std::string detail) { fail(PackageFault::Damaged, std::move(detail)); }

[[noreturn]] inline void too_demanding(std::string detail) { fail(PackageFault::TooDemanding, std::move(detail)); }

}  // namespace quizdeck::anki
