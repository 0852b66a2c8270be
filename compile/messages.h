// The Write command's messages, word for word as the user has always seen them.
#pragma once

#include <string_view>

#include "compile/message_box.h"

namespace compile {

inline constexpr std::string_view kTooLongPrefix =
    "ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. ERROR IN WORD ";
inline constexpr std::string_view kTooManyTitle = "Too many cards.";
inline constexpr std::string_view kUnknownError = "UNKNOWN ERROR!";

// Longest stretch of an offending line that the too-long message quotes; a
// longer line (a whole file pasted as one line, say) is cut and marked "...",
// so the message box stays readable and appears at once.
inline constexpr std::size_t kMaxQuotedLine = 100;

// A question or answer line over 14 characters, quoted as it stands.
Message too_long_message(std::string_view line);
// More than 250 cards.
Message too_many_message(int ncards);
// Every failure that has no message of its own.
Message unknown_error_message();

}  // namespace compile
