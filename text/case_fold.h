// Unicode's full case folding: the form in which two texts that differ only
// in case are equal ("Straße", "STRASSE" and "strasse" fold alike), as Anki
// compares deck names.
#pragma once

#include <string>
#include <string_view>

namespace text {

std::u32string case_fold(std::u32string_view text);

}  // namespace text
