// A program with the package reader linked in: the window, the page's
// package build, Windows' single program and the sanitized builds.
#include "import/anki/package_request.h"

namespace quizdeck {

PackageRead read_package_input(const PackageRequest& request) { return anki::read_package_request(request); }

}  // namespace quizdeck
