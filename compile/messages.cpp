/*
 * Builds the Write command's messages from the fixed wordings in the header, adding the offending
 * line or the card count.
 */
#include "compile/messages.h"

#include <string>

namespace compile {

Message too_long_message(std::string_view line) {
    std::string text(kTooLongPrefix);
    // A line of 100 bytes is quoted whole; 101 gives 100 and "...".
    if (line.size() <= kMaxQuotedLine) {
        text += line;
    } else {
        text += line.substr(0, kMaxQuotedLine);
        text += "...";
    }
    return {std::move(text), MessageIcon::None, std::nullopt};
}

Message too_many_message(int ncards) {
    return {"Max 250 cards, sorry. You have " + std::to_string(ncards) + ".", MessageIcon::Warning,
            std::string(kTooManyTitle)};
}

Message unknown_error_message() { return {std::string(kUnknownError), MessageIcon::None, std::nullopt}; }

}  // namespace compile
