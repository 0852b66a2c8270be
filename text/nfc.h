// Unicode Normalization Form C, the whole of it: canonical decomposition,
// canonical ordering of combining marks, then canonical composition with
// Unicode's composition exclusions, Hangul syllables included.
//
// Text pasted from a web page or a Mac often spells é as e followed by a
// combining acute accent; the calculator needs the one precomposed letter,
// and the 14-character limit must count it once. Every face composes card
// text with this one function before converting it to Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace text {

std::u32string nfc(std::u32string_view text);

// The Unicode version of the character data, such as "15.0.0".
const char* nfc_unicode_version();

}  // namespace text
