#include "platform/console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include "platform/windows/win32.h"

#include <shellapi.h>  // after windows.h, which it needs

namespace platform {
namespace {

UINT console_code_page_before = 0;

void restore_console_code_page() {
    if (console_code_page_before != 0) ::SetConsoleOutputCP(console_code_page_before);
}

}  // namespace

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    // argv holds the arguments in the ANSI code page, with every character
    // outside it replaced; the wide command line holds them as typed.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(win32::narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void prepare_standard_streams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // The console shows what it is given in its code page; the tool writes
    // UTF-8. The user's code page is put back on the way out.
    const UINT before = ::GetConsoleOutputCP();
    if (before != 0 && before != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        console_code_page_before = before;
        std::atexit(restore_console_code_page);
    }
}

bool console_is_its_own() {
    // A console that a shell (cmd, PowerShell, Windows Terminal) runs in
    // counts the shell too; one made for this program counts it alone.
    DWORD processes[2] = {};
    return ::GetConsoleProcessList(processes, 2) == 1 && is_terminal(stdout);
}

bool is_terminal(std::FILE* stream) {
    // A character device is not enough: NUL is one too.
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace platform
