// Unicode normalisation to NFC for text bound for Windows-1252.
//
// Text pasted from a web page or a Mac often spells é as e followed by a
// combining acute accent; the calculator needs the one precomposed letter,
// and the 14-character limit must count it once. Only the compositions and
// canonical singletons that end in a Windows-1252 character are known here:
// every text whose NFC form is Windows-1252 comes out exactly as NFC, and any
// other text still keeps a character with no Windows-1252 form (though not
// always the very character full NFC would give), so it is refused either way.
#pragma once

#include <string>
#include <string_view>

namespace quizdeck {

std::u32string compose_canonically(std::u32string_view text);

}  // namespace quizdeck
