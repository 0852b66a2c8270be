// What a package starts with, told apart without opening it: the command-line
// tool asks this of every input, and needs no zip library to answer.
#include "import/anki/package.h"

namespace quizdeck::anki {

bool looks_like_zip(std::string_view bytes) {
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

}  // namespace quizdeck::anki
