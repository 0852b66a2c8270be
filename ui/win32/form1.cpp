#include "ui/win32/form1.h"

#include <commctrl.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "compile/working_state.h"
#include "compile/write_command.h"
#include "core/windows1252.h"
#include "ui/about_text.h"
#include "ui/exit_cleanup.h"
#include "ui/form1_texts.h"
#include "ui/win32/caption_font.h"
#include "ui/win32/default_output_path.h"
#include "ui/win32/edit_card_editor.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/win32_message_box.h"

namespace ui::win32 {
namespace {

// One control of the window: kind, place in twips, text.
struct ControlSpec {
    ControlId id;
    const wchar_t* window_class;
    DWORD style;
    DWORD ex_style;
    int left, top, width, height;  // twips
    std::optional<CaptionKind> caption;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kTextBox = kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

// In the order the window creates them.
constexpr std::array<ControlSpec, 8> kControls{{
    {kCommand2, WC_BUTTONW, kButton, 0, 0, 5880, 4575, 255, CaptionKind::Button},
    {kText3, WC_EDITW, kChild | WS_TABSTOP | WS_VSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
     WS_EX_CLIENTEDGE, 0, 0, 4575, 4215, std::nullopt},
    {kText2, WC_EDITW, kTextBox, WS_EX_CLIENTEDGE, 3480, 4680, 1095, 285, CaptionKind::TextBox},
    {kText1, WC_EDITW, kTextBox, WS_EX_CLIENTEDGE, 480, 4320, 4095, 285, CaptionKind::TextBox},
    {kCommand1, WC_BUTTONW, kButton, 0, 0, 4620, 2295, 315, CaptionKind::Button},
    {kLabel3, WC_STATICW, kLabel, 0, 0, 5040, 4575, 735, CaptionKind::WrappedLabel},
    {kLabel2, WC_STATICW, kLabel, 0, 2400, 4680, 1695, 255, CaptionKind::Label},
    {kLabel1, WC_STATICW, kLabel, 0, 0, 4320, 495, 255, CaptionKind::Label},
}};

// Focus order by tab index (labels take none), which on Win32 is the
// controls' stacking order; the labels go under everything, so the name box
// is drawn over the end of Label2's box and the path box over Label1's.
constexpr std::array<ControlId, 8> kStackingOrder{kCommand1, kText1, kText2, kText3,
                                                  kCommand2, kLabel3, kLabel2, kLabel1};

int twips_to_pixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

std::wstring default_card_text() {
    std::wstring text;
    for (const char* line : kDefaultCardLines) text += utf8_to_utf16(line) + L"\r\n";
    return text;
}

std::wstring initial_text(ControlId id) {
    switch (id) {
        case kCommand2: return utf8_to_utf16(kAboutCaption);
        case kText3: return default_card_text();
        case kText2: return utf8_to_utf16(kDefaultCalculatorName);
        case kText1: return default_output_path();
        case kCommand1: return utf8_to_utf16(kWriteCaption);
        case kLabel3: return utf8_to_utf16(kTypingInstructions);
        case kLabel2: return utf8_to_utf16(kNameCaption);
        case kLabel1: return utf8_to_utf16(kPathCaption);
    }
    return {};
}

// A character the calculator file cannot hold, and the card line it is on.
struct Unencodable {
    char32_t character;
    int line;
};

// The box's text as Windows-1252 bytes, or the first character that has no
// form there.
std::optional<std::string> to_windows1252(const std::wstring& text, Unencodable& found) {
    std::string bytes;
    int line = 1;
    for (char32_t ch : to_utf32(text)) {
        const auto byte = core::unicode_to_cp1252(ch);
        if (!byte) {
            found = {ch, line};
            return std::nullopt;
        }
        if (ch == U'\n') ++line;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

std::wstring unencodable_warning(const Unencodable& found, bool in_name) {
    wchar_t code[16];
    wsprintfW(code, L"U+%04X", static_cast<unsigned>(found.character));
    const std::wstring where =
        in_name ? std::wstring(L"in the calculator name") : L"on card line " + std::to_wstring(found.line);
    return L"The character \"" + to_utf16(std::u32string(1, found.character)) + L"\" (" + code + L") " + where +
           L" has no form on the calculator. Nothing was written; change or remove that character and write again.";
}

class Form1 {
public:
    explicit Form1(HWND window) : window_(window), messages_(window) {}
    ~Form1() {
        if (font_) DeleteObject(font_);
    }

    void create_controls(HINSTANCE instance);
    void lay_out(UINT dpi);
    void write();
    void about();
    void remember_focus() { focus_ = GetFocus(); }
    void restore_focus() {
        if (focus_ && IsChild(window_, focus_)) SetFocus(focus_);
    }
    HWND control(ControlId id) const { return GetDlgItem(window_, id); }
    // A Write run that stopped early may leave its files open; Windows
    // deletes no file that is still open.
    void close_files() noexcept { state_.channels.close_all(); }

private:
    HWND window_;
    HFONT font_ = nullptr;
    HWND focus_ = nullptr;
    // Lives as long as the window: every Write run works in it.
    compile::WorkingState state_;
    Win32MessageBox messages_;
};

void Form1::create_controls(HINSTANCE instance) {
    for (const ControlSpec& spec : kControls) {
        const HWND child =
            CreateWindowExW(spec.ex_style, spec.window_class, initial_text(spec.id).c_str(), spec.style, 0, 0, 0, 0,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
        if (spec.id == kText3) make_card_editor(child);
        if (spec.id == kText2) SendMessageW(child, EM_LIMITTEXT, kMaxCalculatorNameLength, 0);
    }
    HWND above = HWND_TOP;
    for (ControlId id : kStackingOrder) {
        SetWindowPos(control(id), above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = control(id);
    }
    lay_out(GetDpiForWindow(window_));
    SetFocus(control(kCommand1));
    focus_ = control(kCommand1);
}

void Form1::lay_out(UINT dpi) {
    std::array<Captioned, 8> captioned{};
    std::size_t count = 0;
    for (const ControlSpec& spec : kControls) {
        SetWindowPos(control(spec.id), nullptr, twips_to_pixels(spec.left, dpi), twips_to_pixels(spec.top, dpi),
                     twips_to_pixels(spec.width, dpi), twips_to_pixels(spec.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (spec.caption) captioned[count++] = {control(spec.id), *spec.caption};
    }
    const HFONT font = choose_caption_font(std::span(captioned.data(), count), dpi);
    for (const ControlSpec& spec : kControls) SendMessageW(control(spec.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_) DeleteObject(font_);
    font_ = font;
}

void Form1::write() {
    const HWND editor = control(kText3);
    const std::wstring cards_text = window_text(editor);
    Unencodable found{};
    const auto cards = to_windows1252(cards_text, found);
    if (!cards) {
        show_message_box(window_, unencodable_warning(found, false), compile::MessageIcon::Warning, std::nullopt);
        return;
    }
    const auto name = to_windows1252(window_text(control(kText2)), found);
    if (!name) {
        show_message_box(window_, unencodable_warning(found, true), compile::MessageIcon::Warning, std::nullopt);
        return;
    }

    std::string editor_text = *cards;
    compile::write_command(state_, editor_text, *name, std::filesystem::path(window_text(control(kText1))),
                           messages_);

    // The command drops one final line break from the editor. Take it off
    // the control itself, so the rest of the text and the caret stay.
    if (editor_text == *cards) return;
    if (editor_text.size() + 2 == cards->size() && cards->ends_with("\r\n") &&
        cards->compare(0, editor_text.size(), editor_text) == 0) {
        DWORD start = 0, end = 0;
        SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const auto length = static_cast<DWORD>(cards_text.size());
        SendMessageW(editor, EM_SETSEL, length - 2, length);
        SendMessageW(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
        SendMessageW(editor, EM_SETSEL, std::min(start, length - 2), std::min(end, length - 2));
    } else {
        SetWindowTextW(editor, windows1252_to_utf16(editor_text).c_str());
    }
}

void Form1::about() {
    show_message_box(window_, utf8_to_utf16(about_text()), compile::MessageIcon::Information,
                     utf8_to_utf16(kAboutTitle));
}

LRESULT CALLBACK form1_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_CREATE: {
            form = new Form1(window);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
            form->create_controls(reinterpret_cast<const CREATESTRUCTW*>(lparam)->hInstance);
            return 0;
        }
        case WM_COMMAND:
            if (HIWORD(wparam) == BN_CLICKED && form) {
                if (LOWORD(wparam) == kCommand1) form->write();
                if (LOWORD(wparam) == kCommand2) form->about();
            }
            return 0;
        case WM_ACTIVATE:
            // A plain window forgets which control had the keyboard when it
            // loses it; give it back to the same one.
            if (!form) break;
            if (LOWORD(wparam) == WA_INACTIVE) {
                form->remember_focus();
            } else {
                form->restore_focus();
            }
            return 0;
        case WM_DPICHANGED: {
            if (form) form->lay_out(HIWORD(wparam));
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            if (form) form->close_files();
            exit_cleanup();
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            delete form;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

HWND create_form1(HINSTANCE instance, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = form1_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.hIconSm = window_class.hIcon;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kForm1ClassName;
    if (!RegisterClassExW(&window_class)) return nullptr;

    // Placement is the system's; the size is that of the frame around the
    // client area at the DPI of the monitor the window opens on.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW;
    constexpr DWORD ex_style = WS_EX_CONTROLPARENT;
    const std::wstring title = utf8_to_utf16(kWindowTitle);
    const HWND window = CreateWindowExW(ex_style, kForm1ClassName, title.c_str(), style, CW_USEDEFAULT,
                                        CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    const UINT dpi = GetDpiForWindow(window);
    RECT frame{0, 0, MulDiv(kClientWidth, static_cast<int>(dpi), 96), MulDiv(kClientHeight, static_cast<int>(dpi), 96)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, ex_style, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, show);
    UpdateWindow(window);
    return window;
}

int run_message_loop(HWND form) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and Shift+Tab move the focus along the tab order.
        if (IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace ui::win32
