// What can be wrong with an Anki package, as data: the faces word it.
// The package reader throws it; the opener hands it on as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quizdeck {

// The package format versions the reader knows (the `meta` entry's number).
inline constexpr std::uint64_t kNewestPackageVersion = 3;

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

// The fault as plain data, which crosses from the package reader module to
// the program: an exception object must not, as the two hold C++ runtimes
// of their own.
struct PackageFailure {
    PackageFault fault = PackageFault::Damaged;
    std::string detail;          // what is damaged, in a few plain words (may be empty)
    std::uint64_t version = 0;   // NewerFormat: the version found
    bool operator==(const PackageFailure&) const = default;
};

class PackageError : public std::runtime_error {
public:
    PackageError(PackageFault fault, std::string detail, std::uint64_t version = 0)
        : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)), version_(version) {}
    PackageFault fault() const { return fault_; }
    // What is damaged, in a few plain words (may be empty).
    const std::string& detail() const { return detail_; }
    std::uint64_t version() const { return version_; }
    PackageFailure failure() const { return {fault_, detail_, version_}; }

private:
    PackageFault fault_;
    std::string detail_;
    std::uint64_t version_;
};

}  // namespace quizdeck
