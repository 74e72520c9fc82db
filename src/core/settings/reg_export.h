#pragma once
/// The settings written as a registry script (REGEDIT4, Shift_JIS, CR LF lines), so that they
/// can be restored with `tessora-reg import` or the system's registry editor.

#include <ostream>
#include <string>
#include <string_view>

#include "core/settings/settings_key.h"

namespace tessora {

/// "HKEY_CURRENT_USER\Software\Vask\Tessora": the path of the product key in scripts.
extern const char kRegProductKeyPath[];

/// Writes the script of the settings below `root` (the product key) to `out`: "REGEDIT4", then
/// the product values, AddressBook, Formats, Mailer, Reply, Signature and URL sections in that
/// order. Values that are not stored are written with the defaults the editor's readers use;
/// the window layout (`Position`) and values outside that list are not written. Nothing in the
/// store is changed. A string holding CR or LF is written as `hex(1):` bytes with a terminating
/// zero (wrapped with backslash continuation lines), so that importing restores it whole.
/// A root without handle is written as a fresh profile. Returns FALSE when writing to `out`
/// failed.
bool ExportRegistryScript(const CSettingsKey& root, std::ostream& out);

/// The script text of one string value: `"name"="escaped"` with every backslash doubled and
/// every double quote preceded by a backslash, going character by character (the second byte
/// of a double-byte character is never doubled); a text with CR or LF gives the `hex(1):` form.
/// No line ending is appended; a wrapped hex form holds inner CR LF line breaks.
std::string RegStringLine(std::string_view name, std::string_view text);

/// `"name"=dword:` and eight lower-case hexadecimal digits, zero-padded; no line ending.
std::string RegDWordLine(std::string_view name, DWORD value);

}  // namespace tessora
