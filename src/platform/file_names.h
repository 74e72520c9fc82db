#pragma once
/// The one boundary between the system's file and program names and the core's Shift_JIS.
///
/// On Linux the system's names are bytes in the locale's encoding (UTF-8 in practice).
///  - System -> Shift_JIS never fails and loses nothing: every character Shift_JIS holds is
///    converted; every byte that is not part of such a character (bytes invalid in the
///    locale's encoding, characters CP932 has no code for) is kept as an escape, a reserved
///    double-byte code of the CP932 user-defined area, that converts back to that very byte:
///    byte 0x80 + i is 0xF9 followed by the i-th trail byte of 0x40-0x7E, 0x80-0xC0 (so 0x80 is
///    0xF940, 0xBF is 0xF97E, 0xC0 is 0xF980, 0xFF is 0xF9C0). A character of the system name
///    that would convert to one of these codes is escaped byte by byte as well, and so is one
///    whose Shift_JIS code converts back to other bytes (U+301C, which CP932 shares with
///    U+FF5E), so the mapping stays one to one. ASCII bytes are kept as they are.
///  - Shift_JIS -> system converts characters and escapes back; a name holding anything else
///    that the system cannot spell (invalid Shift_JIS, a character the locale's encoding has
///    no code for) is refused, never guessed. A Shift_JIS name holding one of the reserved codes
///    (a user-defined character typed into a setting) is read as the escaped byte.
///  - In an ASCII-only locale (the "C" locale) the system's names have no characters beyond
///    ASCII: every other byte of a system name is an escape, and a Shift_JIS name with any other
///    character is refused.
/// The locale is the calling thread's (setlocale or uselocale), read at every call.
/// So a name the system gave survives system -> core -> system byte for byte.
///
/// On Windows the system's names are UTF-16; as std::string they are spelled in UTF-8 (what
/// the Windows services turn into UTF-16 for the wide calls), and the rules above hold with
/// UTF-8 as the locale's encoding and code page 932 (MultiByteToWideChar, WideCharToMultiByte)
/// as Shift_JIS.

#include <string>
#include <string_view>

namespace tessora {

/// The core's Shift_JIS spelling of a system name. Never fails.
std::string SystemNameToSjis(std::string_view systemName);

/// The system's spelling of a Shift_JIS name. FALSE when a character has none; `systemName`
/// is then unspecified.
bool SjisToSystemName(std::string_view sjisName, std::string* systemName);

}  // namespace tessora
