// The opener's request to the package reader (import/package_reader.h),
// answered here: linked into a program, or behind the module's one entry.
#pragma once

#include "import/package_reader.h"

namespace quizdeck::anki {

// Throws std::bad_alloc when memory runs out; every other failure is data.
PackageRead read_package_request(const PackageRequest& request);

}  // namespace quizdeck::anki
