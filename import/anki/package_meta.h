// The `meta` entry of a package: a protocol buffer whose field 1 is the
// package format version. Without it the package is of the legacy kinds,
// versions 1 and 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quizdeck {
class Zip;
}  // namespace quizdeck

namespace quizdeck::anki {

// The version the meta entry's bytes hold; 0 when they hold none (no package
// format has it). Fields other than the version are skipped by their wire
// type. Throws PackageError (Damaged) for bytes that are no protocol buffer.
std::uint64_t meta_version(std::string_view bytes);

// The version of the zip's meta entry, or nothing when there is none.
std::optional<std::uint64_t> package_version(Zip& zip);

}  // namespace quizdeck::anki
