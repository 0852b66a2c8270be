// The Win32 window as quizdeck-gui.exe opens it, for the tests under Wine:
// started with "--report FILE", it also keeps FILE up to date with what the
// window shows (see form1_report.cpp), so a test that drives it with real
// X events can check the result. Never shipped.
#include "ui/win32/windows_api.h"

#include <shellapi.h>

#include <string>

#include "ui/win32/form1.h"

void start_form1_report(HWND form, const std::wstring& path);

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring report;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wstring(argv[i]) == L"--report") report = argv[i + 1];
    }
    LocalFree(argv);

    const HWND form = ui::win32::create_form1(instance, show);
    if (!form) return 1;
    if (!report.empty()) start_form1_report(form, report);
    return ui::win32::run_message_loop(form);
}
