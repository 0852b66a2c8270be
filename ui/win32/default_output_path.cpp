#include "ui/win32/default_output_path.h"

#include "ui/win32/windows_api.h"
#include <knownfolders.h>
#include <shlobj.h>

#include "ui/window_texts.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {
namespace {

std::wstring known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::wstring default_output_path() {
    std::wstring folder = known_folder(FOLDERID_Desktop);
    // A profile without a Desktop folder still has a home for the deck.
    if (folder.empty()) folder = known_folder(FOLDERID_Profile);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder + utf8_to_utf16(kDefaultDeckFileName);
}

}  // namespace ui::win32
