// Paths as the user types them (UTF-8, on the command line or in a message)
// and as the system holds them (UTF-16 on Windows), converted the same way on
// every system. Building a path straight from a std::string would read it in
// the system's legacy code page on Windows and mangle every accented name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace platform
