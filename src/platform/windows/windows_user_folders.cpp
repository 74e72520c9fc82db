#include "platform/user_folders.h"

#include "platform/windows/windows_text.h"
#include "platform/windows/win32.h"

namespace tessora {

std::string UserHomeFolder() {
    // %USERPROFILE% is the profile folder Windows sets for every session.
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", buffer, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) {
        return std::string();
    }
    return WideToUtf8(std::wstring_view(buffer, length));
}

}  // namespace tessora
