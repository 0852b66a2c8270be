// The card editor's typing aid for accented letters: a grave accent typed
// after a letter moves that letter one step along its cycle of accented
// forms, and after the last form back to the plain letter. A backslash
// followed by a grave accent gives the grave accent itself.
#pragma once

#include <cstdint>

namespace core {

inline constexpr std::int32_t kGraveAccent = 96;
inline constexpr std::int32_t kBackslash = 92;

// The Windows-1252 code that replaces `code` when a grave accent follows it:
// the next form of its cycle, 96 for the backslash, the code itself for every
// other value (256, the "no character" code of `rhc`, included). Never fails.
std::int32_t accent_cycle(std::int32_t code);

}  // namespace core
