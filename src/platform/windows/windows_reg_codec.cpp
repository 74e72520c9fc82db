// The settings tool's text conversions on Windows: the "locale" is the ANSI code page, the
// 8-bit encoding the C runtime hands main() its arguments in and prints with.
#include "platform/reg_codec.h"

#include <cstdio>

#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

// First bytes of two-byte characters. The gap holds 0xA1 to 0xDF, the half-width katakana, which
// are single bytes.
bool IsSjisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool AnsiToWide(std::string_view text, std::wstring* wide) {
    wide->clear();
    // MultiByteToWideChar rejects a length of 0, so empty text would look like a failure.
    if (text.empty()) {
        return true;
    }
    const int size = static_cast<int>(text.size());
    // This call only counts. The flag makes invalid bytes an error instead of letting them be
    // replaced unnoticed.
    const int needed =
        ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (needed <= 0) {
        return false;
    }
    wide->resize(static_cast<std::size_t>(needed));
    return ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(),
                                 needed) == needed;
}

bool WideToAnsi(std::wstring_view wide, std::string* text) {
    text->clear();
    if (wide.empty()) {
        return true;
    }
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const UINT codePage = ::GetACP();
    // With UTF-8 the system call fails unless this pointer is null. On other code pages the flag
    // shows that a character had no equivalent, which is treated as a failure.
    BOOL* usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int needed =
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, usedDefaultOut);
    if (needed <= 0 || usedDefault) {
        return false;
    }
    text->resize(static_cast<std::size_t>(needed));
    return ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text->data(), needed, nullptr,
                                 nullptr) == needed;
}

}  // namespace

bool Utf16ToSjis(std::u16string_view text, std::string* sjis) {
    // wchar_t has 16 bits on Windows, so units are copied one to one, surrogate pairs included.
    const std::wstring wide(text.begin(), text.end());
    return WideToSjis(wide, sjis);
}

bool LocaleToSjis(std::string_view text, std::string* sjis) {
    std::wstring wide;
    return AnsiToWide(text, &wide) && WideToSjis(wide, sjis);
}

std::string SjisToLocale(std::string_view sjis) {
    std::string out;
    for (std::size_t i = 0; i < sjis.size();) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        // A lead byte at the very end has no partner and is handled alone.
        const std::size_t length = (IsSjisLead(c) && i + 1 < sjis.size()) ? 2 : 1;
        std::wstring wide;
        std::string local;
        if (SjisToWide(sjis.substr(i, length), &wide) && WideToAnsi(wide, &local)) {
            out += local;
            i += length;
            continue;
        }
        // Only the first byte is escaped, and the second is then tried by itself: 0x83 0x41, if
        // the code page lacks that character, comes out as \x83 followed by A.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
        ++i;
    }
    return out;
}

}  // namespace tessora
