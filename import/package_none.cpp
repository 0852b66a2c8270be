// A build without Anki packages (-DQUIZDECK_ANKI_PACKAGES=OFF): the opener
// takes no input for a package, so this is asked only of a package forced on it.
#include "import/package_reader.h"

namespace quizdeck {

PackageRead read_package_input(const PackageRequest&) {
    PackageRead read;
    read.outcome = PackageRead::Outcome::NoReader;
    return read;
}

}  // namespace quizdeck
