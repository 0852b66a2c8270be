// What the window shows, written as UTF-8 lines to a file every 100 ms from
// inside the window's own thread (a timer, which keeps ticking under a modal
// message box):
//
//   title Form1
//   client 312 413
//   dpi 96
//   font Tahoma -11
//   stacking Command1 Text1 ... (the controls from top to bottom)
//   control Command2 Button 0 392 305 17 tab fits About/Copyright
//   ...               (name, class, left top width height in client pixels,
//                      "tab" or "-", "fits" / "clipped" / "-", its text with
//                      line breaks as \r and \n)
//   active Form1 | other | none (the thread's active window: the form, a
//                  message box over it, or nothing until a click gives it the keyboard)
//   focus Command1
//   editor <the card editor's text, as hex of its UTF-8>
//   selection 3 3
//   firstline 0  (the card editor's first line in view, from 0)
//   messagebox none | messagebox <title>|<has icon 0/1>|<text>
//   accname Text1 Path  (what MSAA names each box, as a screen reader asks)
//   decklist A (2 cards)|B (1 card)  (the list of a package's decks, when it shows)
//   decklistname Decks  (what MSAA names that list)
//   decklistoffset 0 0 12  (its dialog's middle less the window's, in pixels,
//                           and its left edge's distance from the screen's)
//
// A caption fits when its extent in the control's own font
// (GetTextExtentPoint32W, or DrawTextW wrapped at words for the instructions)
// stays inside the control's client rectangle, and for a label inside the
// part left of any control drawn over its right end.
#include "ui/win32/windows_api.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/win32/form1.h"
#include "ui/win32/win32_deck_chooser.h"

namespace {

using namespace ui::win32;

HWND g_form = nullptr;
std::wstring g_path;

struct Named {
    ControlId id;
    const char* name;
};
constexpr Named kNames[] = {{kCommand2, "Command2"}, {kText3, "Text3"},   {kText2, "Text2"},
                            {kText1, "Text1"},       {kCommand1, "Command1"}, {kLabel3, "Label3"},
                            {kLabel2, "Label2"},     {kLabel1, "Label1"}};

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 15]);
    }
    return out;
}

// Line breaks as \r and \n, so that a control's text stays on its line.
std::string one_line(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::string name_of(HWND control) {
    for (const Named& named : kNames) {
        if (GetDlgItem(g_form, named.id) == control) return named.name;
    }
    return control ? "other" : "none";
}

std::string class_of(HWND control) {
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return utf8(name);
}

// "fits", "clipped", or "-" for the card editor, whose text scrolls.
const char* caption_fit(HWND control, ControlId id) {
    if (id == kText3) return "-";
    RECT box{};
    GetClientRect(control, &box);
    std::wstring text = text_of(control);
    if (id == kText1 || id == kText2) text = L"Ay";  // a box's text scrolls; one line must show whole
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    bool fits = false;
    // A label shows only left of a control drawn over its right end.
    if (class_of(control) == "Static") {
        RECT label{};
        GetWindowRect(control, &label);
        for (HWND above = GetWindow(control, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            RECT cover{}, overlap{};
            GetWindowRect(above, &cover);
            if (IntersectRect(&overlap, &label, &cover) && cover.left > label.left) {
                box.right = std::min<LONG>(box.right, cover.left - label.left);
            }
        }
    }
    if (id == kLabel3) {
        RECT needed{0, 0, box.right, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        fits = needed.right <= box.right && needed.bottom <= box.bottom;
    } else {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        fits = extent.cx <= box.right && extent.cy <= box.bottom;
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return fits ? "fits" : "clipped";
}

BOOL CALLBACK find_message_box(HWND window, LPARAM found) {
    if (class_of(window) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::string message_box_line() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_message_box, reinterpret_cast<LPARAM>(&box));
    if (!box) return "messagebox none";
    std::string text;
    bool icon = false;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (class_of(child) != "Static") continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            icon = icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
        } else if (!text_of(child).empty()) {
            text = utf8(text_of(child));
        }
    }
    return "messagebox " + utf8(text_of(box)) + "|" + (icon ? "1" : "0") + "|" + hex(text);
}

// The name MSAA gives the control, as a screen reader asks for it.
std::string accessible_name(HWND control) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible)))) {
        return "-";
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string out = "-";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
        out = utf8(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
    }
    accessible->Release();
    return out;
}

// The items of the list of decks, when it shows.
std::string deck_list_line() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_message_box, reinterpret_cast<LPARAM>(&box));
    const HWND list = box ? GetDlgItem(box, kDeckList) : nullptr;
    if (!list) return "decklist none";
    std::string items;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items += (i ? "|" : "") + utf8(item);
    }
    RECT dialog{}, form{};
    GetWindowRect(box, &dialog);
    GetWindowRect(g_form, &form);
    return "decklist " + items + "\ndecklistname " + accessible_name(list) + "\ndecklistoffset " +
           std::to_string((dialog.left + dialog.right - form.left - form.right) / 2) + " " +
           std::to_string((dialog.top + dialog.bottom - form.top - form.bottom) / 2) + " " +
           std::to_string(dialog.left - GetSystemMetrics(SM_XVIRTUALSCREEN));
}

void write_report() {
    std::string report = "title " + utf8(text_of(g_form)) + "\n";
    RECT client{};
    GetClientRect(g_form, &client);
    report += "client " + std::to_string(client.right) + " " + std::to_string(client.bottom) + "\n";
    report += "dpi " + std::to_string(GetDpiForWindow(g_form)) + "\n";
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(g_form, kCommand1), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    report += "font " + utf8(font.lfFaceName) + " " + std::to_string(font.lfHeight) + "\n";
    // Top to bottom; Tab follows this order through the controls that take it.
    report += "stacking";
    for (HWND child = GetWindow(g_form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        report += ' ';
        report += name_of(child);
    }
    report += "\n";
    for (const Named& named : kNames) {
        const HWND control = GetDlgItem(g_form, named.id);
        RECT box{};
        GetWindowRect(control, &box);
        MapWindowPoints(nullptr, g_form, reinterpret_cast<POINT*>(&box), 2);
        const bool tab = (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0;
        report += std::string("control ") + named.name + " " + class_of(control) + " " + std::to_string(box.left) +
                  " " + std::to_string(box.top) + " " + std::to_string(box.right - box.left) + " " +
                  std::to_string(box.bottom - box.top) + " " + (tab ? "tab" : "-") + " " +
                  caption_fit(control, named.id) + " " + one_line(utf8(text_of(control))) + "\n";
    }
    const HWND active = GetActiveWindow();
    report += std::string("active ") + (active == g_form ? "Form1" : active ? "other" : "none") + "\n";
    report += "focus " + name_of(GetFocus()) + "\n";
    const HWND editor = GetDlgItem(g_form, kText3);
    report += "editor " + hex(utf8(text_of(editor))) + "\n";
    DWORD start = 0, end = 0;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    report += "selection " + std::to_string(start) + " " + std::to_string(end) + "\n";
    report += "firstline " + std::to_string(SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0)) + "\n";
    report += message_box_line() + "\n";
    report += deck_list_line() + "\n";
    for (const Named& named : kNames) {
        if (class_of(GetDlgItem(g_form, named.id)) != "Edit") continue;
        report += std::string("accname ") + named.name + " " + accessible_name(GetDlgItem(g_form, named.id)) + "\n";
    }

    // Whole or not at all: the test reads the file while it is rewritten.
    const std::wstring partial = g_path + L".part";
    if (FILE* file = _wfopen(partial.c_str(), L"wb")) {
        std::fwrite(report.data(), 1, report.size(), file);
        std::fclose(file);
        MoveFileExW(partial.c_str(), g_path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD) {
    if (IsWindow(g_form)) write_report();
}

}  // namespace

void start_form1_report(HWND form, const std::wstring& path) {
    g_form = form;
    g_path = path;
    write_report();
    SetTimer(nullptr, 0, 100, on_tick);
}
