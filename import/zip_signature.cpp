/*
 * Compares only the input's first four bytes.
 */
#include "import/zip_signature.h"

namespace quizdeck::anki {

bool looks_like_zip(std::string_view bytes) {
    // Shorter or empty input gives a shorter substr, matching neither.
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

}  // namespace quizdeck::anki
