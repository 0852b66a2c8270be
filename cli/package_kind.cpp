// Which inputs are Anki packages: asked of every input, so it lives in the
// program itself; the reader is loaded only for the packages found.
#include "cli/package_input.h"
#include "import/anki/package.h"
#include "import/input_file.h"

namespace quizdeck {

bool looks_like_package(std::string_view bytes) { return anki::looks_like_zip(bytes); }

bool is_package_path(const std::string& path) { return names_anki_package(path); }

}  // namespace quizdeck
