/*
 * Turns window classes, tokens and failure codes into D-Bus names by string work alone, without
 * calling the bus. WindowBusName extends the prefix WindowClassBusPrefix builds from the escaped
 * class, so listing under that prefix finds its names. Names that would not fit come back empty,
 * never cut.
 */
#include "platform/window_bus.h"

#include "core/text/sjis.h"

namespace tessora {
namespace {

constexpr std::size_t kMaxBusName = 255;

bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

std::string EscapeElement(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string element;
    bool trailByte = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // The second byte of a double-byte character may look like a letter; it is escaped
        // as it is, never folded.
        const bool inDoubleByte = trailByte;
        // A trail byte is never taken as a lead in turn, which keeps pairs aligned; a lead byte
        // ending the text is escaped alone.
        trailByte = !trailByte && IsSjisLeadByte(c) && i + 1 < text.size();
        if (inDoubleByte) {
            element += '_';
            element += kHex[c >> 4];
            element += kHex[c & 0x0F];
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        // "_" is escaped too, as "_5F", so classes that differ in more than ASCII letter case
        // never share an element.
        const bool keep = (c >= 'a' && c <= 'z') || (IsAsciiDigit(c) && i > 0);
        if (keep) {
            element += static_cast<char>(c);
        } else {
            element += '_';
            element += kHex[c >> 4];
            element += kHex[c & 0x0F];
        }
    }
    return element;
}

}  // namespace

std::string WindowClassBusPrefix(std::string_view windowClass) {
    if (windowClass.empty()) {
        return {};
    }
    std::string prefix = kWindowBusPrefix + EscapeElement(windowClass) + ".";
    // Room must remain for the window's own element.
    if (prefix.size() + 2 > kMaxBusName) {
        // At most 253 characters pass, leaving the "w" and one token character; WindowBusName
        // checks the full length.
        return {};
    }
    return prefix;
}

std::string WindowErrorName(std::string_view code) {
    // The bound of 64 keeps the whole error name well under the bus's 255 characters.
    bool valid = !code.empty() && code.size() <= 64;
    for (std::size_t i = 0; valid && i < code.size(); ++i) {
        const auto c = static_cast<unsigned char>(code[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        valid = letter || (i > 0 && IsAsciiDigit(c));
    }
    return std::string(kWindowErrorPrefix) + (valid ? std::string(code) : std::string("Failed"));
}

std::string WindowBusName(std::string_view windowClass, std::string_view windowToken) {
    std::string name = WindowClassBusPrefix(windowClass);
    if (name.empty()) {
        return {};
    }
    // The bus forbids an element starting with a digit, as a hex token may.
    name += 'w';
    for (char c : windowToken) {
        if (c == ':') {
            continue;
        }
        name += (c == '.') ? '_' : c;
    }
    return name.size() <= kMaxBusName ? name : std::string();
}

}  // namespace tessora
