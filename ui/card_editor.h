// The card editor as its key handler sees it, whatever toolkit draws it.
// Text is whole Unicode characters with CR LF line breaks; positions count
// characters, each CR LF as two.
#pragma once

#include <cstddef>
#include <string>

namespace ui {

class CardEditor {
public:
    virtual ~CardEditor() = default;

    virtual std::u32string text() const = 0;
    // Characters before the selection (before the caret when nothing is selected).
    virtual std::size_t selection_start() const = 0;
    // Leaves an empty selection at `start`.
    virtual void set_selection_start(std::size_t start) = 0;
    virtual std::size_t selection_length() const = 0;
    // Selects `length` characters from the selection start on.
    virtual void set_selection_length(std::size_t length) = 0;
};

}  // namespace ui
