// What the Windows backend's files share: UTF-8 <-> UTF-16 text and the
// system's error codes turned into platform::FileError.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The path as the wide Win32 calls take it: a path whose absolute form would
// be too long for them (260 characters, 248 for a folder) as that absolute
// form with the \\?\ prefix (\\?\UNC\ for a network path), which lifts the
// limit on every Windows 10 and later, whatever its long-path setting; any
// other path as given, so that short names keep the usual handling of
// devices, slashes and dots.
std::wstring long_path(const std::filesystem::path& path);

// The device a reserved name stands for in any folder ("CON", "NUL", "COM1",
// and on Windows before 11 "con.txt" too), upper-cased; empty for any other
// name. The system's own full path for such a name says so (\\.\CON).
std::wstring reserved_device(const std::filesystem::path& path);

// The errno value that says the same as a Win32 error code, so that callers
// can give one hint for both systems ("the folder does not exist"...).
int errno_for(DWORD code);

// The system's text for a Win32 error code, in UTF-8, without the final
// full stop and line break.
std::string system_message(DWORD code);

FileError file_error(std::string operation, const std::filesystem::path& path, DWORD code);

// The error of the Win32 call that just failed.
[[noreturn]] void raise_last_error(std::string operation, const std::filesystem::path& path);

}  // namespace platform::win32
