#include "ui/win32/windows_api.h"

#include "ui/win32/form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const HWND form = ui::win32::create_form1(instance, show);
    if (!form) return 1;
    return ui::win32::run_message_loop(form);
}
