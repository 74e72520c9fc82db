#pragma once
/// The one boundary between the system's file and program names and the core's Shift_JIS.
///
/// On Linux the system's names are bytes in the locale's encoding (UTF-8 in practice).
///  - System -> Shift_JIS never fails and loses nothing: every character Shift_JIS holds is
///    converted; every byte that is not part of such a character (bytes invalid in the
///    locale's encoding, characters CP932 has no code for) is kept as an escape, a reserved
///    double-byte code of the CP932 user-defined area, that converts back to that very byte.
///  - Shift_JIS -> system converts characters and escapes back; a name holding anything else
///    that the system cannot spell (invalid Shift_JIS, a character the locale's encoding has
///    no code for) is refused, never guessed.
/// So a name the system gave survives system -> core -> system byte for byte.

#include <string>
#include <string_view>

namespace tessora {

/// The core's Shift_JIS spelling of a system name. Never fails.
std::string SystemNameToSjis(std::string_view systemName);

/// The system's spelling of a Shift_JIS name. FALSE when a character has none; `systemName`
/// is then unspecified.
bool SjisToSystemName(std::string_view sjisName, std::string* systemName);

}  // namespace tessora
