#include "platform/scratch_folder.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/file_channels.h"
#include "platform/native_path.h"
#include "platform/windows/win32.h"

#include <sddl.h>  // after windows.h, which it needs

namespace platform {
namespace {

std::optional<std::string> environment(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    // The size counts the closing null: 0 means unset and 1 means empty, and both give no value.
    if (size <= 1) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    // On success the length leaves out the null, so "C:\A" gives size 5, then length 4. A length
    // of size or more means the variable grew between the calls.
    if (length == 0 || length >= size) return std::nullopt;
    value.resize(length);
    return win32::narrow(value);
}

// Whether this user may create files in the folder: the read-only mark means
// nothing on a Windows folder, and the access rules are only known by trying,
// so a file that deletes itself when closed is made there.
bool can_create_files_in(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    const auto probe = folder / (L"~tmp" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(::GetTickCount64()) + L".probe");
    // CREATE_NEW never opens an existing file, so a name clash counts as "cannot create" and harms
    // nothing.
    const HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return true;
}

// "Full control for this user, nobody else, nothing inherited from above",
// passed on to the files made inside.
std::wstring this_user_only_sddl(const std::filesystem::path& folder) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        win32::raise_last_error("create the scratch folder", folder);
    }
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The call without a buffer fails on purpose and only reports the size needed. The SID read
    // below points into this buffer, which must outlive its conversion to text.
    std::vector<unsigned char> buffer(size);
    const bool got = size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    // Saved before CloseHandle, which may change the last error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(token);
    if (!got) throw win32::file_error("create the scratch folder", folder, error);
    wchar_t* sid = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        win32::raise_last_error("create the scratch folder", folder);
    }
    // P blocks inherited entries, OICI passes this one to files and subfolders, and FA grants full
    // access.
    std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
    ::LocalFree(sid);
    return sddl;
}

void make_private_folder(const std::filesystem::path& folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(this_user_only_sddl(folder).c_str(), SDDL_REVISION_1,
                                                                &descriptor, nullptr)) {
        win32::raise_last_error("create the scratch folder", folder);
    }
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    const bool created = ::CreateDirectoryW(folder.c_str(), &security);
    const DWORD error = ::GetLastError();
    ::LocalFree(descriptor);
    // A folder left from an earlier run is accepted here and goes on to the checks below.
    if (!created && error != ERROR_ALREADY_EXISTS) throw win32::file_error("create the scratch folder", folder, error);
    // An existing one must be a real folder: a junction planted under its
    // name would send the scratch files elsewhere.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) win32::raise_last_error("inspect the scratch folder", folder);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw FileError("use the scratch folder", folder, EPERM, "it is not an ordinary folder");
    }
}

// The user's temporary folder (%TMP%, %TEMP%, else the profile's), UTF-8.
std::optional<std::string> temporary_folder() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length > folder.size()) return std::nullopt;
    folder.resize(length);
    return win32::narrow(folder);
}

// A private folder under `base` when `base` is an absolute path.
std::optional<std::filesystem::path> private_folder_under(const std::optional<std::string>& base) {
    if (!base) return std::nullopt;
    const auto path = path_from_utf8(*base);
    if (!path.is_absolute()) return std::nullopt;
    const auto folder = path / L"Quizdeck";
    make_private_folder(folder);
    return folder;
}

}  // namespace

ScratchFolderInputs current_scratch_folder_inputs() {
    ScratchFolderInputs inputs;
    inputs.program_folder = program_folder();
    inputs.local_app_data = environment(L"LOCALAPPDATA");
    inputs.temporary_folder = temporary_folder();
    return inputs;
}

std::filesystem::path choose_scratch_folder(const ScratchFolderInputs& inputs) {
    if (const auto folder = private_folder_under(inputs.temporary_folder)) return *folder;
    if (can_create_files_in(inputs.program_folder)) return inputs.program_folder;
    if (const auto folder = private_folder_under(inputs.local_app_data)) return *folder;
    throw FileError("find a private scratch folder (no LOCALAPPDATA)", inputs.program_folder, ENOENT);
}

std::filesystem::path scratch_folder() { return choose_scratch_folder(current_scratch_folder_inputs()); }

}  // namespace platform
