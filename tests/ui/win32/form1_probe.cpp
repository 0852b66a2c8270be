// The Win32 window as quizdeck-gui.exe opens it, for the tests under Wine:
// started with "--report FILE", it also keeps FILE up to date with what the
// window shows (see form1_report.cpp), so a test that drives it with real
// X events can check the result. "--drop FILE" drops FILE on the window once
// it is up, as Explorer does: a WM_DROPFILES carrying it. Any other argument
// is the file the program is given, as quizdeck-gui.exe takes it.
// "--hold-scratch-lock FOLDER MARKER" shows no window: it is another program
// that takes FOLDER's scratch lock, writes MARKER and keeps the lock until
// MARKER is deleted. Never shipped.
#include "ui/win32/windows_api.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/scratch_lock.h"
#include "ui/win32/form1.h"

void start_form1_report(HWND form, const std::wstring& path);

namespace {

// A drop as the shell hands it over: DROPFILES, then the file names, each
// ended by a zero, and one more zero.
HGLOBAL drop_of(const std::wstring& file) {
    const std::size_t names = (file.size() + 2) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), file.c_str(), (file.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

int hold_scratch_lock(const std::filesystem::path& folder, const std::filesystem::path& marker) {
    const platform::ScratchLock lock = platform::lock_scratch_folder(folder);
    const HANDLE created = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (created == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(created);
    while (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) Sleep(100);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring report, dropped;
    std::optional<std::filesystem::path> file;
    if (argc == 4 && std::wstring(argv[1]) == L"--hold-scratch-lock") {
        const std::filesystem::path folder(argv[2]), marker(argv[3]);
        LocalFree(argv);
        return hold_scratch_lock(folder, marker);
    }
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--report" && i + 1 < argc) {
            report = argv[++i];
        } else if (arg == L"--drop" && i + 1 < argc) {
            dropped = argv[++i];
        } else if (!file) {
            file = std::filesystem::path(arg);
        }
    }
    LocalFree(argv);

    const HWND form = ui::win32::create_form1(instance, show, file);
    if (!form) return 1;
    if (!report.empty()) start_form1_report(form, report);
    if (!dropped.empty()) PostMessageW(form, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_of(dropped)), 0);
    return ui::win32::run_message_loop(form);
}
