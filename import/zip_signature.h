// What an Anki package starts with, told apart without opening it: every
// input is asked this, and the answer needs no zip library.
#pragma once

#include <string_view>

namespace quizdeck::anki {

// The zip's local header signature (or an empty zip's end record).
bool looks_like_zip(std::string_view bytes);

}  // namespace quizdeck::anki
