// The package reader's own ways of giving up, one for each file of it: a
// PackageError, which the opener hands on to the faces as data.
#pragma once

#include <cstdint>
#include <string>

#include "import/package_error.h"

namespace quizdeck::anki {

using quizdeck::kMaxCollectionBytes;
using quizdeck::kNewestPackageVersion;
using quizdeck::PackageError;
using quizdeck::PackageFault;

[[noreturn]] inline void fail(PackageFault fault, std::string detail, std::uint64_t version = 0) {
    throw PackageError(fault, std::move(detail), version);
}

[[noreturn]] inline void damaged(std::string detail) { fail(PackageFault::Damaged, std::move(detail)); }

[[noreturn]] inline void too_demanding(std::string detail) { fail(PackageFault::TooDemanding, std::move(detail)); }

}  // namespace quizdeck::anki
