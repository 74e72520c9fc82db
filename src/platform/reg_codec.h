#pragma once
/// Text conversions the settings tool needs at its edges: UTF-16 registry scripts into
/// Shift_JIS, and command-line text and printed values between the user's locale and Shift_JIS.

#include <string>
#include <string_view>

namespace tessora {

/// UTF-16 (native code units, no BOM) to Shift_JIS (code page 932). FALSE when a character has
/// no Shift_JIS form or the text is not valid UTF-16; `sjis` is then unspecified.
bool Utf16ToSjis(std::u16string_view text, std::string* sjis);

/// Text in the locale's character set (call setlocale first; a plain ASCII locale is read as
/// UTF-8) to Shift_JIS. FALSE when a character has no Shift_JIS form or the text is invalid.
bool LocaleToSjis(std::string_view text, std::string* sjis);

/// Shift_JIS to the locale's character set for printing. Bytes that do not convert are shown
/// as "\xNN" so that nothing is dropped silently.
std::string SjisToLocale(std::string_view sjis);

}  // namespace tessora
