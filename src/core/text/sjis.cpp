/*
 * Walks text byte by byte, taking two bytes per step after a lead byte where character borders
 * matter. The Ascii functions treat each byte alone, while the Sjis ones keep track of double-byte
 * characters. Nothing is shared between calls.
 */
#include "core/text/sjis.h"

namespace tessora {

namespace {

char AsciiUpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::size_t SjisFind(std::string_view text, char ch, std::size_t from) {
    // The walk starts at 0 even when `from` is larger, because `from` may point at a second byte.
    // In 83 5C 5C with `from` 1, a search for 5C gives 2, not 1.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i >= from && text[i] == ch) {
            return i;
        }
        i += IsSjisLeadByte(c) ? 2 : 1;
    }
    return std::string_view::npos;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

bool SjisEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        // Testing `a` alone is enough: a differing lead byte in `b` fails the comparison below. A
        // lead byte at the very end is compared as a single byte.
        if (IsSjisLeadByte(ca) && i + 1 < a.size()) {
            // A double-byte character: both bytes must match exactly.
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

bool AsciiStartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           AsciiEqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = AsciiUpperChar(c);
    }
    return out;
}

}  // namespace tessora
