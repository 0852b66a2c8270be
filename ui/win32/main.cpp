#include "ui/win32/windows_api.h"

#include <shellapi.h>

#include <filesystem>
#include <optional>

#include "ui/win32/form1.h"

// quizdeck-gui.exe [FILE...]: a card file, deck or Anki package given (what
// "Open With" and a file dropped on the program's icon do) opens in the
// window; of several, the first.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::optional<std::filesystem::path> file;
    if (argv && argc > 1) file = std::filesystem::path(argv[1]);
    LocalFree(argv);

    const HWND form = ui::win32::create_form1(instance, show, file);
    if (!form) return 1;
    return ui::win32::run_message_loop(form);
}
