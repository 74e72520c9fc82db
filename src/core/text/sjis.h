#pragma once
/// Shift_JIS (code page 932) helpers. Every text inside the core is a std::string of Shift_JIS
/// bytes; a search for a single-byte delimiter must step over double-byte characters so that
/// the second byte of one never matches.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessora {

/// TRUE for the lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/// Position of the first single-byte character `ch` at or after `from`, searched character by
/// character; std::string_view::npos when there is none. A lead byte at the very end counts as
/// one (incomplete) character.
std::size_t SjisFind(std::string_view text, char ch, std::size_t from = 0);

/// ASCII-only case-insensitive comparison of two byte strings (other bytes compare exactly).
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);

/// Compares two Shift_JIS names ignoring the case of single-byte ASCII letters; the bytes of
/// double-byte characters compare exactly (their second byte may look like a letter).
bool SjisEqualsIgnoreCase(std::string_view a, std::string_view b);

/// TRUE when `text` begins with `prefix`, ASCII letters compared ignoring case.
bool AsciiStartsWithIgnoreCase(std::string_view text, std::string_view prefix);

/// Value of one hexadecimal digit (either letter case), or -1 for any other byte.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// The text with ASCII letters turned into upper case; other bytes unchanged.
std::string AsciiUpper(std::string_view text);

}  // namespace tessora
