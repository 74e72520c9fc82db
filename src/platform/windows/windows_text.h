#pragma once
/// The text conversions of the Windows services: UTF-16, the way Windows spells names; UTF-8,
/// the way those names travel as std::string (the system spelling of platform/file_names.h);
/// code page 932 (Shift_JIS), the core's text; and the system's reason texts.

#include <string>
#include <string_view>

#include "core/system/system_error.h"

namespace tessora {

/// UTF-8 to UTF-16. FALSE for invalid UTF-8.
bool Utf8ToWide(std::string_view utf8, std::wstring* wide);
/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

/// Shift_JIS (code page 932) to UTF-16. FALSE when the bytes are not valid CP932.
bool SjisToWide(std::string_view sjis, std::wstring* wide);
/// UTF-16 to Shift_JIS. FALSE when a character has no CP932 code (never replaced silently).
bool WideToSjis(std::wstring_view wide, std::string* sjis);
/// UTF-16 to Shift_JIS with "?" for characters CP932 has no code for (for texts read from
/// elsewhere that must be shown anyway).
std::string WideToSjisLossy(std::wstring_view wide);

/// The Shift_JIS name as Windows spells it, through the one name boundary
/// (platform/file_names.h) and UTF-8. FALSE when it has no spelling.
bool SjisNameToWide(std::string_view sjisName, std::wstring* wide);
/// A Windows name in the core's Shift_JIS, lossless (platform/file_names.h).
std::string WideNameToSjis(std::wstring_view wide);

/// The system's text for a Win32 error code, in the ANSI code page (the OS's 8-bit encoding,
/// what the UI reads with QString::fromLocal8Bit), without the trailing line end.
std::string Win32ErrorText(unsigned long error);
/// A SystemError with `headline` (Shift_JIS) and the text of `error` as the reason.
SystemError Win32Error(std::string headline, unsigned long error);

/// "<name> はこのｼｽﾃﾑのﾌｧｲﾙ名にできません": a Shift_JIS name the system cannot spell.
std::string UnspellableNameText(std::string_view sjisName);

}  // namespace tessora
