// The program's one window on Win32: the card editor, the output path and
// calculator name, the Write and About buttons and the typing instructions.
// Controls sit at fixed places; resizing the window moves none of them.
#pragma once

#include "ui/win32/windows_api.h"

#include <filesystem>
#include <optional>

namespace ui::win32 {

// The controls' identifiers, in the order the window creates them.
enum ControlId : int {
    kCommand2 = 102,  // About button
    kText3 = 203,     // card editor
    kText2 = 202,     // calculator name box
    kText1 = 201,     // path box
    kCommand1 = 101,  // Write button
    kLabel3 = 303,    // typing instructions
    kLabel2 = 302,    // "On Calc Name"
    kLabel1 = 301,    // "Path"
};

inline constexpr const wchar_t* kForm1ClassName = L"QuizdeckForm1";

// The command Ctrl+O sends: the system's Open dialog, whose file then opens
// as a drop does.
inline constexpr WORD kOpenCommand = 501;

// Registers the window class and opens Form1, shown; nullptr on failure.
// With `file` (a card file, deck or Anki package given to the program, as
// "Open With" and a drop on its icon do), the window opens it.
HWND create_form1(HINSTANCE instance, int show, const std::optional<std::filesystem::path>& file = std::nullopt);

// Opens `file` in the window as a drop does: cards changed since the last
// open or Write are replaced only after asking.
void drop_file_on_form1(HWND form, const std::filesystem::path& file);

// Runs the window's messages until it is closed; the exit code. Ctrl+O
// opens the Open dialog. Ctrl-C,
// Ctrl-Break and a closed console (when the program has one), a logoff and a
// shutdown close the window as the user would, so its exit cleanup runs.
int run_message_loop(HWND form);

}  // namespace ui::win32
