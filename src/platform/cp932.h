#pragma once
/// Code page 932 one character at a time, from the system's own converter: the editor's
/// CP932 codec (ui/text/sjis_codec) builds its tables from these, so it decodes and encodes
/// exactly as the system does (the C library's "CP932" on Linux, MultiByteToWideChar and
/// WideCharToMultiByte with code page 932 on Windows).

#include <cstddef>
#include <string>

namespace tessora {

/// The one UTF-16 unit of the CP932 character in `bytes` (1 or 2 bytes). FALSE when the bytes
/// are not exactly one character, or CP932 assigns them none.
bool Cp932DecodeCharacter(const char* bytes, std::size_t length, char16_t* unit);

/// The CP932 bytes the system writes for `unit`, without any best fit. FALSE when CP932 has
/// no code for it.
bool Cp932EncodeCharacter(char16_t unit, std::string* bytes);

/// FALSE when this system has no CP932 converter at all (only ASCII can be converted then).
bool Cp932Available();

}  // namespace tessora
