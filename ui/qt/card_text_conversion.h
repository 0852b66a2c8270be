// From the window's Unicode text to the Windows-1252 bytes a deck is built
// from. Text is first composed (NFC), so an e followed by a combining acute
// is the one character é, and counts as one toward a line's 14.
#pragma once

#include <QString>

#include <string>
#include <variant>

namespace ui {

// A character that Windows-1252 cannot hold, and the line (from 1) it is on.
struct UnencodableCharacter {
    char32_t character;
    int line;
};

// The text composed and converted, or the first character that has no
// Windows-1252 form. Line breaks ("\r\n", or a lone "\n") count the lines.
std::variant<std::string, UnencodableCharacter> to_windows1252(const QString& text);

// "U+00E9": how the warning names a character.
QString unicode_name(char32_t character);

}  // namespace ui
