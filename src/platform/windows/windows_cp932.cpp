/*
 * Converts single characters between code page 932 and UTF-16 through the Windows API; a failed
 * conversion leaves the caller's output untouched.
 */
#include "platform/cp932.h"

#include "platform/windows/win32.h"

namespace tessora {

bool Cp932DecodeCharacter(const char* bytes, std::size_t length, char16_t* unit) {
    wchar_t out[4];
    const int n =
        ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), out, 4);
    // Zero means invalid input; more than one unit means `bytes` held several characters.
    if (n != 1) {
        return false;
    }
    *unit = static_cast<char16_t>(out[0]);
    return true;
}

bool Cp932EncodeCharacter(char16_t unit, std::string* bytes) {
    const wchar_t in[1] = {static_cast<wchar_t>(unit)};
    char out[4];
    BOOL usedDefault = FALSE;
    const int n =
        ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, in, 1, out, 4, nullptr, &usedDefault);
    // A character the code page lacks sets usedDefault, so a genuine "?" still passes.
    if (n <= 0 || usedDefault) {
        return false;
    }
    bytes->assign(out, static_cast<std::size_t>(n));
    return true;
}

bool Cp932Available() {
    CPINFO info;
    return ::GetCPInfo(932, &info) != 0;
}

}  // namespace tessora
