/*
 * Asks the user to pick one deck from a list in a modal dialog and returns its position. The
 * dialog has no resource: its template is written word by word into a vector and handed to the
 * system. The question, the deck texts and the answer share one struct on the caller's stack,
 * whose address reaches the dialog procedure through WM_INITDIALOG and is then kept in DWLP_USER.
 * The call blocks until EndDialog, so that address stays valid as long as the procedure uses it.
 */
#include "ui/win32/win32_deck_chooser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/window_texts.h"
#include "ui/win32/box_names.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {
namespace {

// What the dialog shows and what the user picked.
struct Choosing {
    std::wstring question;
    std::vector<std::wstring> decks;
    // Index into decks; stays -1 when the dialog ends without a selection.
    int chosen = -1;
};

// A dialog template in memory (DLGTEMPLATE and its items), in dialog units.
class DialogTemplate {
public:
    // The words must follow the order DLGTEMPLATE lays down. `items` must equal the number of
    // add_item calls that follow, and `style` must contain DS_SETFONT, since the font size and
    // face are written regardless.
    DialogTemplate(DWORD style, short width, short height, const std::wstring& title, int items) {
        add_dword(style);
        add_dword(0);  // extended style
        words_.push_back(static_cast<WORD>(items));
        for (short value : {short(0), short(0), width, height}) words_.push_back(static_cast<WORD>(value));
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        add_text(title);
        words_.push_back(9);  // DS_SETFONT: the shell's dialog font, 9 points
        add_text(L"MS Shell Dlg");
    }

    // `kind` is the predefined class's atom: 0x80 button, 0x82 static, 0x83 list box.
    void add_item(DWORD style, short x, short y, short width, short height, WORD id, WORD kind,
                  const std::wstring& text = {}) {
        // An odd count of 16-bit words ends halfway through a DWORD. A 9-character title makes the
        // header 35 words, so one zero moves the first item to word 36, byte 72.
        if (words_.size() % 2) words_.push_back(0);  // each item starts on a DWORD
        add_dword(style | WS_CHILD | WS_VISIBLE);
        add_dword(0);
        for (short value : {x, y, width, height}) words_.push_back(static_cast<WORD>(value));
        words_.push_back(id);
        // 0xFFFF says that a class atom follows instead of a class name.
        words_.push_back(0xFFFF);
        words_.push_back(kind);
        add_text(text);
        words_.push_back(0);  // no creation data
    }

    // Points into the vector, so take it after the last add_item: a later one may move the buffer.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void add_dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void add_text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

constexpr WORD kQuestion = 402;

// Puts the dialog over the middle of the window that opened it, kept on the
// window's monitor.
void centre_on_owner(HWND dialog) {
    const HWND owner = GetWindow(dialog, GW_OWNER);
    RECT box{}, over{};
    if (!owner || !GetWindowRect(dialog, &box) || !GetWindowRect(owner, &over)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const LONG width = box.right - box.left, height = box.bottom - box.top;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires;
    // a dialog wider than the work area starts at its left edge. With an owner from -200 to 200, a
    // width of 300 and a work area from 0, the centred -150 becomes 0.
    const LONG left = std::clamp((over.left + over.right - width) / 2, work.left, std::max(work.left, work.right - width));
    const LONG top = std::clamp((over.top + over.bottom - height) / 2, work.top, std::max(work.top, work.bottom - height));
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK chooser_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG stores it; earlier messages such as WM_SETFONT return FALSE without
    // touching it.
    auto* choosing = reinterpret_cast<Choosing*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            choosing = reinterpret_cast<Choosing*>(lparam);
            SetWindowLongPtrW(dialog, DWLP_USER, lparam);
            SetDlgItemTextW(dialog, kQuestion, choosing->question.c_str());
            const HWND list = GetDlgItem(dialog, kDeckList);
            for (const std::wstring& deck : choosing->decks) {
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(deck.c_str()));
            }
            // Return then picks the first deck at once. In an empty list nothing is selected, and
            // OK later reads LB_ERR.
            SendMessageW(list, LB_SETCURSEL, 0, 0);
            give_accessible_name(list, utf8_to_utf16(kDeckListName));
            centre_on_owner(dialog);
            SetFocus(list);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            const bool picked = LOWORD(wparam) == IDOK || (LOWORD(wparam) == kDeckList && HIWORD(wparam) == LBN_DBLCLK);
            if (picked) {
                const auto index = SendDlgItemMessageW(dialog, kDeckList, LB_GETCURSEL, 0, 0);
                choosing->chosen = index == LB_ERR ? -1 : static_cast<int>(index);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Esc and the title bar's close button arrive as IDCANCEL too.
            if (LOWORD(wparam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
    }
    return FALSE;
}

}  // namespace

std::optional<std::size_t> Win32DeckChooser::choose(const std::string& question, const std::vector<DeckChoice>& decks) {
    Choosing choosing;
    choosing.question = utf8_to_utf16(question);
    for (const DeckChoice& deck : decks) choosing.decks.push_back(utf8_to_utf16(deck_choice_text(deck)));

    DialogTemplate dialog(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 220, 140,
                          utf8_to_utf16(kApplicationTitle), 4);
    dialog.add_item(SS_LEFT | SS_NOPREFIX, 7, 7, 206, 18, kQuestion, 0x82);
    // Without LBS_SORT the rows keep the order of `decks`, so a row number is a deck index.
    // LBS_NOTIFY is what makes the list send LBN_DBLCLK.
    dialog.add_item(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 28, 206, 84, kDeckList,
                    0x83);
    dialog.add_item(BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 119, 50, 14, IDOK, 0x80, L"OK");
    dialog.add_item(BS_PUSHBUTTON | WS_TABSTOP, 163, 119, 50, 14, IDCANCEL, 0x80, L"Cancel");
    const INT_PTR answer = DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner_, GWLP_HINSTANCE)),
                                                   dialog.get(), owner_, chooser_proc, reinterpret_cast<LPARAM>(&choosing));
    // A cancel, a dialog that could not be created and an OK with nothing selected all give
    // nullopt.
    if (answer != IDOK || choosing.chosen < 0) return std::nullopt;
    return static_cast<std::size_t>(choosing.chosen);
}

}  // namespace ui::win32
