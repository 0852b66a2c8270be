// The card editor's text and selection as the key handler counts them, over
// a multi-line EDIT control. The control keeps line breaks as CR LF and its
// selection (EM_GETSEL, EM_SETSEL) counts them as two, as the handler does;
// it counts UTF-16 units, which this adapter turns into whole characters.
#pragma once

#include "ui/win32/windows_api.h"

#include <string>

#include "ui/card_editor.h"

namespace ui::win32 {

class EditCardEditor final : public CardEditor {
public:
    explicit EditCardEditor(HWND edit) : edit_(edit) {}

    std::u32string text() const override;
    std::size_t selection_start() const override;
    void set_selection_start(std::size_t start) override;
    std::size_t selection_length() const override;
    void set_selection_length(std::size_t length) override;

private:
    void selection_units(DWORD& start, DWORD& end) const;

    HWND edit_;
};

// The whole text of a control, as it holds it.
std::wstring window_text(HWND window);

// Subclasses the multi-line EDIT `edit` as the card editor: every typed
// character passes the accent key handler first, Tab / Shift+Tab move the
// focus on instead of going into the text, and Ctrl+A selects everything.
// It takes text of any length.
void make_card_editor(HWND edit);

}  // namespace ui::win32
