// The typing aid of the card editor: called for every character typed from
// the keyboard, before it goes in. Pasted text never passes here.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/card_editor.h"

namespace ui {

// `typed` is the typed character's Windows-1252 code (256 for one that has
// none). Returns the code of the character the editor then puts in place of
// its selection, or nothing when the key is consumed and nothing goes in.
//
// Every key but the grave accent comes back unchanged, the editor untouched.
// A grave accent selects the character before the caret and returns its
// composed form, so that form replaces it and the caret ends just after it.
// With no character before the caret (start of the text), or one that has no
// Windows-1252 form, the grave accent is consumed and nothing changes.
std::optional<std::int32_t> accent_key_handler(CardEditor& editor, std::int32_t typed);

// What the typing aid makes of a character typed into the editor, as each
// window puts it in: the same step from the key to its Windows-1252 code,
// through the handler above, and back to a character.
struct AidedKey {
    bool consumed = false;  // nothing goes in
    bool as_typed = false;  // the key's own character goes in, as the editor types it
    char32_t character = 0; // what goes in in place of the selection (the key's own when as_typed)
};
AidedKey aided_key(CardEditor& editor, char32_t typed);

}  // namespace ui
