/*
 * Replaces a name whose last part holds * or ? with the files it matches. expand_wildcards splits
 * the name into folder and pattern, lists the folder, filters the entries with matches and sorts
 * them with before. A name that is not such a pattern, or that matches nothing, comes out
 * unchanged.
 */
#include "platform/wildcards.h"

#include <algorithm>

#include "platform/windows/win32.h"

namespace platform {
namespace {

bool has_wildcard(std::wstring_view text) { return text.find_first_of(L"*?") != std::wstring_view::npos; }

// One character against another as the file system compares names: without
// regard to case.
bool same_letter(wchar_t a, wchar_t b) {
    return ::CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// * matches any run of characters, ? any one character, as in cmd's dir.
bool matches(std::wstring_view pattern, std::wstring_view name) {
    // star is the place of the last * met, resume the place in name where its run ends for now. On
    // a mismatch the run grows by one character and the pattern starts again just after the *. For
    // a*bc on abbc, the second b is not c, so resume goes from 1 to 2 and bc then matches the
    // rest.
    std::size_t p = 0, n = 0, star = std::wstring_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || (pattern[p] != L'*' && same_letter(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// Names equal but for case still get a fixed order from a < b: A.txt comes before a.txt.
bool before(const std::wstring& a, const std::wstring& b) {
    const int order = ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                             static_cast<int>(b.size()), TRUE);
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
}

}  // namespace

std::vector<std::string> expand_wildcards(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const std::wstring wide = win32::widen(name);
        const std::size_t cut = wide.find_last_of(L"\\/:");
        // The separator stays with the folder, so that folder + file needs none added and C:*.txt
        // keeps its drive.
        const std::wstring folder = cut == std::wstring::npos ? L"" : wide.substr(0, cut + 1);
        const std::wstring pattern = wide.substr(folder.size());
        if (!has_wildcard(pattern) || has_wildcard(folder) ||
            ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
            out.push_back(name);
            continue;
        }
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW entry{};
        // Lists everything and leaves the choice to matches: the system's own matching also looks
        // at 8.3 short names, so *.htm could bring in page.html.
        const HANDLE search = ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &entry,
                                                 FindExSearchNameMatch, nullptr, 0);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && matches(pattern, entry.cFileName)) {
                    found.push_back(entry.cFileName);
                }
            } while (::FindNextFileW(search, &entry));
            ::FindClose(search);
        }
        // A folder that cannot be listed ends here too, like a pattern without a match.
        if (found.empty()) {
            out.push_back(name);
            continue;
        }
        std::sort(found.begin(), found.end(), before);
        for (const std::wstring& file : found) out.push_back(win32::narrow(folder + file));
    }
    return out;
}

}  // namespace platform
