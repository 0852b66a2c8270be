// Which inputs are Anki packages: asked of every input, so it lives in the
// program itself; the reader is loaded only for the packages found.
#include <filesystem>

#include "cli/package_input.h"
#include "import/anki/package.h"
#include "text/ascii.h"

namespace quizdeck {

const bool kReadsAnkiPackages = true;

bool looks_like_package(std::string_view bytes) { return anki::looks_like_zip(bytes); }

bool is_package_path(const std::string& path) {
    const std::string extension = text::ascii_lower(std::filesystem::path(path).extension().string());
    return extension == ".apkg" || extension == ".colpkg";
}

}  // namespace quizdeck
