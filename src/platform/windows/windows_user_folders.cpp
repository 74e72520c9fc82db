/*
 * Finds the user's profile and temporary folders as UTF-8 text and tells whether a path is
 * absolute in the Windows sense. A folder that cannot be read comes back as an empty string.
 */
#include "platform/user_folders.h"

#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {

std::string UserHomeFolder() {
    // %USERPROFILE% is the profile folder Windows sets for every session.
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", buffer, MAX_PATH * 4);
    // When the buffer is too small the call returns the size it needs, so 1040 (260 * 4) or more
    // means nothing usable was written.
    if (length == 0 || length >= MAX_PATH * 4) {
        return std::string();
    }
    return WideToUtf8(std::wstring_view(buffer, length));
}

std::string SystemTempFolder() {
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
    if (length == 0 || length > MAX_PATH + 1) {
        return std::string();
    }
    std::wstring folder(buffer, length);
    // Stopping at three characters keeps a root whole: "C:\Temp\" becomes "C:\Temp", but "C:\"
    // keeps its backslash.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return WideToUtf8(folder);
}

bool IsAbsoluteSystemPath(std::string_view path) {
    // "C:\a" and "c:/a" pass; "C:a" does not, as it depends on the drive's current folder.
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool unc = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
                     (path[1] == '\\' || path[1] == '/');
    return drive || unc;
}

}  // namespace tessora
