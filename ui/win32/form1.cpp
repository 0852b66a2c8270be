#include "ui/win32/form1.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/utf8.h"
#include "ui/lock_retries.h"
#include "ui/window_controller.h"
#include "ui/window_layout.h"
#include "ui/window_texts.h"
#include "ui/win32/box_names.h"
#include "ui/win32/caption_font.h"
#include "ui/win32/default_output_path.h"
#include "ui/win32/edit_card_editor.h"
#include "ui/win32/win32_deck_chooser.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/win32_message_box.h"

namespace ui::win32 {
namespace {

namespace layout = ui::window_layout;

// The identifier of each control of the layout.
struct Win32Control {
    const layout::Control* control;
    ControlId id;
};
constexpr std::array<Win32Control, 8> kWin32Controls{{
    {&layout::Command2, kCommand2},
    {&layout::Text3, kText3},
    {&layout::Text2, kText2},
    {&layout::Text1, kText1},
    {&layout::Command1, kCommand1},
    {&layout::Label3, kLabel3},
    {&layout::Label2, kLabel2},
    {&layout::Label1, kLabel1},
}};
static_assert(kWin32Controls.size() == layout::kControls.size());

ControlId id_of(const layout::Control* control) {
    for (const Win32Control& each : kWin32Controls) {
        if (each.control == control) return each.id;
    }
    return kCommand1;
}

struct WindowClass {
    const wchar_t* name;
    DWORD style;
    DWORD ex_style;
};

WindowClass window_class_of(layout::Kind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    switch (kind) {
        case layout::Kind::Button: return {WC_BUTTONW, child | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case layout::Kind::Label: return {WC_STATICW, child | SS_LEFT | SS_NOPREFIX, 0};
        case layout::Kind::TextBox:
            return {WC_EDITW, child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case layout::Kind::Editor:
            return {WC_EDITW,
                    child | WS_TABSTOP | WS_VSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                    WS_EX_CLIENTEDGE};
    }
    return {WC_STATICW, child, 0};
}

// 1440 twips make an inch: 15 a pixel at 96 DPI.
constexpr int kTwipsPerInch = 1440;
int twips_to_pixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

RECT pixels(layout::Box box, UINT dpi) {
    return {twips_to_pixels(box.left, dpi), twips_to_pixels(box.top, dpi),
            twips_to_pixels(box.left, dpi) + twips_to_pixels(box.width, dpi),
            twips_to_pixels(box.top, dpi) + twips_to_pixels(box.height, dpi)};
}

std::wstring initial_text(const layout::Control& control) {
    // The path box starts with this system's deck path.
    if (&control == &layout::Text1) return default_output_path();
    return utf8_to_utf16(control.text);
}

// The window's boxes as the controller reads and sets them.
class Win32WindowBoxes final : public WindowBoxes {
public:
    explicit Win32WindowBoxes(HWND form) : form_(form) {}

    void set_cards(std::string_view utf8) override { SetWindowTextW(box(kText3), utf8_to_utf16(utf8).c_str()); }

    // Taken off the control itself, so the rest of the text and the caret
    // stay.
    void drop_final_line_break() override {
        const HWND editor = box(kText3);
        const auto length = static_cast<DWORD>(window_text(editor).size());
        if (length < 2) return;
        DWORD start = 0, end = 0;
        SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        SendMessageW(editor, EM_SETSEL, length - 2, length);
        SendMessageW(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
        SendMessageW(editor, EM_SETSEL, std::min(start, length - 2), std::min(end, length - 2));
    }

    std::string name() const override { return text::encode_utf8(to_utf32(window_text(box(kText2)))); }
    void set_name(std::string_view utf8) override { SetWindowTextW(box(kText2), utf8_to_utf16(utf8).c_str()); }

    std::filesystem::path path() const override { return std::filesystem::path(window_text(box(kText1))); }
    void set_path(const std::filesystem::path& path) override { SetWindowTextW(box(kText1), path.c_str()); }

private:
    HWND box(ControlId id) const { return GetDlgItem(form_, id); }
    HWND form_;
};

// While another program holds the scratch folder's lock, a Write and a
// close are tried again on these timers; the message loop runs on meanwhile.
constexpr UINT_PTR kWriteRetry = 1;
constexpr UINT_PTR kCloseRetry = 2;

// A window timer as the lock retries' one-shot timer (WM_TIMER kills it).
class Win32RetryTimer final : public RetryTimer {
public:
    Win32RetryTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
    void start() override { SetTimer(window_, id_, static_cast<UINT>(kLockRetryInterval.count()), nullptr); }
    void stop() override { KillTimer(window_, id_); }

private:
    HWND window_;
    UINT_PTR id_;
};

class Form1 {
public:
    explicit Form1(HWND window)
        : window_(window), boxes_(window), messages_(window), decks_(window), write_retry_(window, kWriteRetry),
          close_retry_(window, kCloseRetry) {}
    ~Form1() {
        if (font_) DeleteObject(font_);
    }

    void create_controls(HINSTANCE instance);
    void lay_out(UINT dpi);
    WindowController& controller() { return *controller_; }
    LockRetries& retries() { return *retries_; }
    void open_at_start(const std::filesystem::path& file) { at_start_ = file; }
    void open_what_was_given() {
        if (!at_start_) return;
        const std::filesystem::path file = *std::exchange(at_start_, std::nullopt);
        controller_->open_file(file, WindowController::Replace::Always);
    }
    void name_boxes_for_screen_readers();
    void remember_focus() { focus_ = GetFocus(); }
    void restore_focus() {
        if (focus_ && IsChild(window_, focus_)) SetFocus(focus_);
    }
    HWND control(ControlId id) const { return GetDlgItem(window_, id); }

private:
    HWND window_;
    HFONT font_ = nullptr;
    HWND focus_ = nullptr;
    std::unique_ptr<EditCardEditor> editor_;
    Win32WindowBoxes boxes_;
    Win32MessageBox messages_;
    Win32DeckChooser decks_;
    std::unique_ptr<WindowController> controller_;
    Win32RetryTimer write_retry_, close_retry_;
    std::unique_ptr<LockRetries> retries_;
    std::optional<std::filesystem::path> at_start_;
};

// Posted to open the file the program was given.
constexpr UINT kOpenAtStart = WM_APP + 1;

void Form1::create_controls(HINSTANCE instance) {
    // Created in the layout's order.
    for (const layout::Control* each : layout::kControls) {
        const WindowClass kind = window_class_of(each->kind);
        const HWND child = CreateWindowExW(kind.ex_style, kind.name, initial_text(*each).c_str(), kind.style, 0, 0, 0,
                                           0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_of(each))),
                                           instance, nullptr);
        if (each->kind == layout::Kind::Editor) make_card_editor(child);
        if (each == &layout::Text2) SendMessageW(child, EM_LIMITTEXT, layout::kMaxNameLength, 0);
        if (each == &layout::Text1) SendMessageW(child, EM_LIMITTEXT, 0, 0);  // a path of any length
    }
    // Tab follows the stacking order, top first: the controls that take the
    // focus in the order of their tab index, the labels under them all, so
    // the name box is drawn over the end of Label2's box and the path box
    // over the last pixel of Label1's.
    std::vector<const layout::Control*> stacking(layout::kFocusOrder.begin(), layout::kFocusOrder.end());
    for (const layout::Control* each : layout::kControls) {
        if (each->kind == layout::Kind::Label) stacking.push_back(each);
    }
    HWND above = HWND_TOP;
    for (const layout::Control* each : stacking) {
        const HWND child = control(id_of(each));
        SetWindowPos(child, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = child;
    }
    lay_out(GetDpiForWindow(window_));
    // The Write button holds the focus when the window opens.
    focus_ = control(id_of(layout::kFocusOrder.front()));
    SetFocus(focus_);

    name_boxes_for_screen_readers();
    // Files dropped on the window or any of its controls open.
    DragAcceptFiles(window_, TRUE);

    editor_ = std::make_unique<EditCardEditor>(control(kText3));
    controller_ = std::make_unique<WindowController>(*editor_, boxes_, messages_, decks_);
    retries_ = std::make_unique<LockRetries>(*controller_, write_retry_, close_retry_);
}

// A screen reader names the path and name boxes after their labels, and the
// card editor, which has none, "Cards".
void Form1::name_boxes_for_screen_readers() {
    for (const layout::LabelFor& each : layout::kLabelsFor) {
        give_accessible_name(control(id_of(each.box)), utf8_to_utf16(each.label->text));
    }
    give_accessible_name(control(id_of(&layout::Text3)), utf8_to_utf16(layout::kCardEditorName));
}

void Form1::lay_out(UINT dpi) {
    for (const Win32Control& each : kWin32Controls) {
        const RECT box = pixels(each.control->box, dpi);
        SetWindowPos(control(each.id), nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Every caption must show whole in the part of its box that is not
    // covered, and a line of text must fit each single-line box.
    std::vector<CaptionBox> captions;
    for (const layout::Caption& caption : layout::kCaptions) {
        const RECT visible = pixels(caption.visible, dpi);
        captions.push_back({caption.control->kind == layout::Kind::Button ? CaptionBox::ButtonFace : CaptionBox::Wrapped,
                            utf8_to_utf16(caption.control->text),
                            {visible.right - visible.left, visible.bottom - visible.top}});
    }
    for (const layout::Control* box : {&layout::Text1, &layout::Text2}) {
        const RECT visible = pixels(box->box, dpi);
        captions.push_back({CaptionBox::TextLine, {}, {visible.right - visible.left, visible.bottom - visible.top}});
    }
    const HFONT font = choose_caption_font(captions, dpi);
    for (const Win32Control& each : kWin32Controls) {
        SendMessageW(control(each.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_) DeleteObject(font_);
    font_ = font;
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
            if (!form) return 0;
            if (LOWORD(wparam) == IDOK && lparam == 0) {
                // Return in a control that does not take it. On a focused
                // button it clicks that button, however the focus came there;
                // in the path and name boxes it does nothing.
                const HWND focus = GetFocus();
                if (focus == form->control(kCommand1) || focus == form->control(kCommand2)) {
                    SendMessageW(focus, BM_CLICK, 0, 0);
                }
                return 0;
            }
            if (HIWORD(wparam) == BN_CLICKED) {
                if (LOWORD(wparam) == kCommand1) form->retries().press_write();
                if (LOWORD(wparam) == kCommand2) form->controller().press_about();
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
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wparam);
            std::wstring file;
            if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
                file.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
                file.resize(DragQueryFileW(drop, 0, file.data(), static_cast<UINT>(file.size())));
            }
            DragFinish(drop);
            if (form && !file.empty()) {
                form->controller().open_file(std::filesystem::path(file), WindowController::Replace::AskIfChanged);
            }
            return 0;
        }
        case kOpenAtStart:
            if (form) form->open_what_was_given();
            return 0;
        case WM_TIMER:
            if (wparam != kWriteRetry && wparam != kCloseRetry) break;
            KillTimer(window, wparam);
            if (!form) return 0;
            if (wparam == kWriteRetry) form->retries().write_timer_ended();
            // The window goes once its scratch files are seen to.
            if (wparam == kCloseRetry && form->retries().close()) DestroyWindow(window);
            return 0;
        case WM_CLOSE:
            if (!form) break;
            if (form->retries().close()) DestroyWindow(window);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // nothing to save: the deck is written when the user says
        case WM_ENDSESSION:
            // The session ends and the program with it, without a WM_DESTROY.
            if (wparam && form) form->controller().close();
            return 0;
        case WM_DPICHANGED: {
            if (form) form->lay_out(HIWORD(wparam));
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            if (form) form->controller().close();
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

HWND create_form1(HINSTANCE instance, int show, const std::optional<std::filesystem::path>& file) {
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
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    const UINT dpi = GetDpiForWindow(window);
    RECT frame{0, 0, twips_to_pixels(layout::kClientWidth, dpi), twips_to_pixels(layout::kClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, ex_style, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, show);
    UpdateWindow(window);
    if (file) {
        // Opened from the message loop, once the window is on the screen:
        // its messages and the list of decks then show over it.
        auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        form->open_at_start(*file);
        PostMessageW(window, kOpenAtStart, 0, 0);
    }
    return window;
}

void drop_file_on_form1(HWND form, const std::filesystem::path& file) {
    if (auto* each = reinterpret_cast<Form1*>(GetWindowLongPtrW(form, GWLP_USERDATA))) {
        each->controller().open_file(file, WindowController::Replace::AskIfChanged);
    }
}

namespace {

HWND g_closing_form = nullptr;
HANDLE g_closed = nullptr;  // set once the window has gone, its cleanup run

// The system calls this on a thread of its own and ends the program when it
// returns (for a closed console, a logoff or a shutdown): close the window on
// its own thread first and wait for it.
BOOL WINAPI close_form_on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            PostMessageW(g_closing_form, WM_CLOSE, 0, 0);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            PostMessageW(g_closing_form, WM_CLOSE, 0, 0);
            WaitForSingleObject(g_closed, 4000);  // the system allows 5 s
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

int run_message_loop(HWND form) {
    g_closing_form = form;
    g_closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(close_form_on_console_event, TRUE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and Shift+Tab move the focus along the tab order.
        if (IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_closed) SetEvent(g_closed);
    return static_cast<int>(message.wParam);
}

}  // namespace ui::win32
