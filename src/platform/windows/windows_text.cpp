/*
 * Converts text between UTF-16, UTF-8 and code page 932, and turns Win32 error codes into readable
 * text. The direct conversions differ only in the code page, flags and strictness they hand to two
 * private helpers, which measure with a first system call and then fill a string of that size.
 * File names take a longer way, through UTF-8 and the SjisToSystemName/SystemNameToSjis pair,
 * instead of straight through code page 932.
 */
#include "platform/windows/windows_text.h"

#include "platform/file_names.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

constexpr UINT kSjisCodePage = 932;

bool MultiToWide(UINT codePage, DWORD flags, std::string_view in, std::wstring* out) {
    out->clear();
    // An empty text succeeds here, because the system call itself treats a length of 0 as an
    // error.
    if (in.empty()) {
        return true;
    }
    const int size = static_cast<int>(in.size());
    const int needed = ::MultiByteToWideChar(codePage, flags, in.data(), size, nullptr, 0);
    if (needed <= 0) {
        return false;
    }
    out->resize(static_cast<std::size_t>(needed));
    return ::MultiByteToWideChar(codePage, flags, in.data(), size, out->data(), needed) == needed;
}

// With `strict`, a character that had to be replaced makes the conversion fail; without it the
// replacement stays in the text. When measuring fails, `out` stays empty, and that is what the
// callers that ignore the result return.
bool WideToMulti(UINT codePage, DWORD flags, std::wstring_view in, std::string* out, bool strict) {
    out->clear();
    if (in.empty()) {
        return true;
    }
    const int size = static_cast<int>(in.size());
    BOOL usedDefault = FALSE;
    // UTF-8 takes no default character; CP932 does, and using it means a character was lost.
    BOOL* usedDefaultOut = (strict && codePage != CP_UTF8) ? &usedDefault : nullptr;
    const int needed = ::WideCharToMultiByte(codePage, flags, in.data(), size, nullptr, 0, nullptr,
                                             usedDefaultOut);
    // Measuring already reports a lost character, so a strict conversion stops before any bytes
    // reach `out`.
    if (needed <= 0 || usedDefault) {
        return false;
    }
    out->resize(static_cast<std::size_t>(needed));
    return ::WideCharToMultiByte(codePage, flags, in.data(), size, out->data(), needed, nullptr,
                                 nullptr) == needed;
}

}  // namespace

bool Utf8ToWide(std::string_view utf8, std::wstring* wide) {
    return MultiToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide);
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    WideToMulti(CP_UTF8, 0, wide, &out, false);
    return out;
}

bool SjisToWide(std::string_view sjis, std::wstring* wide) {
    return MultiToWide(kSjisCodePage, MB_ERR_INVALID_CHARS, sjis, wide);
}

bool WideToSjis(std::wstring_view wide, std::string* sjis) {
    // No best fit: a character CP932 lacks must fail, not turn into a look-alike.
    if (!WideToMulti(kSjisCodePage, WC_NO_BEST_FIT_CHARS, wide, sjis, true)) {
        return false;
    }
    // A character that converts is only kept when it comes back as itself.
    std::wstring back;
    // When this comparison fails, `sjis` still holds the converted bytes, so callers must go by
    // the result and not by the text.
    return SjisToWide(*sjis, &back) && back == wide;
}

std::string WideToSjisLossy(std::wstring_view wide) {
    std::string out;
    WideToMulti(kSjisCodePage, WC_NO_BEST_FIT_CHARS, wide, &out, false);
    return out;
}

bool SjisNameToWide(std::string_view sjisName, std::wstring* wide) {
    std::string utf8;
    return SjisToSystemName(sjisName, &utf8) && Utf8ToWide(utf8, wide);
}

std::string WideNameToSjis(std::wstring_view wide) {
    return SystemNameToSjis(WideToUtf8(wide));
}

std::string Win32ErrorText(unsigned long error) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the buffer argument, hence the cast; the block has to be released with LocalFree.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer != nullptr) {
        text.assign(buffer, length);
    }
    if (buffer != nullptr) {
        ::LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        // A code without a system text still gives something to show: 12345 becomes "error 12345".
        text = L"error " + std::to_wstring(error);
    }
    std::string out;
    WideToMulti(CP_ACP, 0, text, &out, false);
    return out;
}

SystemError Win32Error(std::string headline, unsigned long error) {
    SystemError result;
    result.m_strText = std::move(headline);
    result.m_strOsReason = Win32ErrorText(error);
    return result;
}

std::string UnspellableNameText(std::string_view sjisName) {
    // " はこのｼｽﾃﾑのﾌｧｲﾙ名にできません"
    return std::string(sjisName) +
           " \x82\xcd\x82\xb1\x82\xcc\xbc\xbd\xc3\xd1\x82\xcc\xcc\xa7\xb2\xd9\x96\xbc\x82\xc9\x82"
           "\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
}

}  // namespace tessora
