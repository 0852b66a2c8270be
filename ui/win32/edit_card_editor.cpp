#include "ui/win32/edit_card_editor.h"

#include <commctrl.h>

#include <cstdint>

#include "text/windows1252.h"
#include "ui/accent_key_handler.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void EditCardEditor::selection_units(DWORD& start, DWORD& end) const {
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

std::u32string EditCardEditor::text() const { return to_utf32(window_text(edit_)); }

std::size_t EditCardEditor::selection_start() const {
    DWORD start = 0, end = 0;
    selection_units(start, end);
    return character_index(window_text(edit_), start);
}

void EditCardEditor::set_selection_start(std::size_t start) {
    const auto unit = static_cast<WPARAM>(utf16_index(window_text(edit_), start));
    SendMessageW(edit_, EM_SETSEL, unit, static_cast<LPARAM>(unit));
}

std::size_t EditCardEditor::selection_length() const {
    DWORD start = 0, end = 0;
    selection_units(start, end);
    const std::wstring text = window_text(edit_);
    return character_index(text, end) - character_index(text, start);
}

void EditCardEditor::set_selection_length(std::size_t length) {
    DWORD start = 0, end = 0;
    selection_units(start, end);
    const std::wstring text = window_text(edit_);
    const std::size_t first = character_index(text, start);
    const auto last = static_cast<LPARAM>(utf16_index(text, first + length));
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(start), last);
}

namespace {

constexpr UINT_PTR kCardEditorSubclass = 1;
constexpr WPARAM kCtrlA = 0x01;  // the character Ctrl+A types

LRESULT CALLBACK card_editor_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR) {
    switch (message) {
        case WM_CHAR: {
            // Ctrl+A selects all the cards, as in the other window (a plain
            // EDIT only beeps).
            if (wparam == kCtrlA) {
                SendMessageW(edit, EM_SETSEL, 0, -1);
                return 0;
            }
            EditCardEditor editor(edit);
            const AidedKey key = aided_key(editor, static_cast<char32_t>(wparam));
            if (key.consumed) return 0;  // nothing goes in
            if (wparam == 96) {
                // A character in no cycle comes back as itself. Put in again,
                // the LF of a line break would become a second line break
                // (the EDIT turns a typed LF into CR LF): leave it where it is.
                const std::u32string characters = editor.text();
                const std::size_t examined = editor.selection_start();
                if (examined < characters.size() && characters[examined] == key.character) {
                    editor.set_selection_start(examined + 1);
                    return 0;
                }
            }
            // The key's own character when the handler left it, so a character
            // outside Windows-1252 goes in as typed.
            const WPARAM put = key.as_typed ? wparam : key.character;
            return DefSubclassProc(edit, WM_CHAR, put, lparam);
        }
        case WM_GETDLGCODE: {
            // A multi-line EDIT asks for Tab; the window's tab order needs it
            // passed on. Focus that comes by Tab keeps the caret where it was.
            LRESULT code = DefSubclassProc(edit, message, wparam, lparam);
            code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_HASSETSEL);
            const auto* msg = reinterpret_cast<const MSG*>(lparam);
            if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_TAB) {
                code &= ~static_cast<LRESULT>(DLGC_WANTMESSAGE | DLGC_WANTALLKEYS);
            }
            return code;
        }
        case WM_KEYDOWN:
            // Escape in a multi-line EDIT on a window with a tab order closes
            // that window; here it does nothing.
            if (wparam == VK_ESCAPE) return 0;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, card_editor_proc, kCardEditorSubclass);
            break;
    }
    return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void make_card_editor(HWND edit) {
    // No length limit: an EDIT would otherwise stop taking text (typed or
    // pasted) at 32,767 characters.
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    SetWindowSubclass(edit, card_editor_proc, kCardEditorSubclass, 0);
}

}  // namespace ui::win32
