// The name boundary on Windows. Windows spells names in UTF-16; they travel as std::string in
// UTF-8 (lossless for every name Windows gives, a lone surrogate aside), and meet the core's
// Shift_JIS here, with the same escapes for what CP932 cannot hold as on other systems.
#include "platform/file_names.h"

#include "platform/windows/windows_text.h"

namespace tessora {
namespace {

// Escapes: byte 0x80 + i (i = 0..127) is 0xF9 followed by the i-th trail byte of 0x40-0x7E,
// then 0x80-0xC0 (codes of CP932's user-defined area).
constexpr unsigned char kEscapeLead = 0xF9;
constexpr int kFirstTrailRun = 0x7E - 0x40 + 1;

void AppendEscape(std::string* out, unsigned char byte) {
    const int index = byte - 0x80;
    out->push_back(static_cast<char>(kEscapeLead));
    out->push_back(
        static_cast<char>(index < kFirstTrailRun ? 0x40 + index : 0x80 + (index - kFirstTrailRun)));
}

bool EscapedByte(unsigned char lead, unsigned char trail, unsigned char* byte) {
    if (lead != kEscapeLead) {
        return false;
    }
    int index = -1;
    if (trail >= 0x40 && trail <= 0x7E) {
        index = trail - 0x40;
    } else if (trail >= 0x80 && trail <= 0x80 + (127 - kFirstTrailRun)) {
        index = kFirstTrailRun + (trail - 0x80);
    }
    if (index < 0) {
        return false;
    }
    *byte = static_cast<unsigned char>(0x80 + index);
    return true;
}

bool IsSjisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/// The length of the well-formed UTF-8 character at the start of `rest`, 0 when there is none.
std::size_t Utf8CharLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length == 0 || rest.size() < length) {
        return 0;
    }
    std::wstring wide;
    return Utf8ToWide(rest.substr(0, length), &wide) ? length : 0;
}

/// Converts the one character at the start of `rest` (of `length` bytes) when CP932 holds it
/// and gives it back unchanged, and it is not spelled like an escape.
bool ConvertCharacter(std::string_view character, std::string* out) {
    std::wstring wide;
    std::string sjis;
    if (!Utf8ToWide(character, &wide) || !WideToSjis(wide, &sjis) || sjis.empty()) {
        return false;
    }
    unsigned char ignored = 0;
    if (sjis.size() == 2 && EscapedByte(static_cast<unsigned char>(sjis[0]),
                                        static_cast<unsigned char>(sjis[1]), &ignored)) {
        return false;
    }
    out->append(sjis);
    return true;
}

}  // namespace

std::string SystemNameToSjis(std::string_view systemName) {
    std::string out;
    out.reserve(systemName.size());
    for (std::size_t i = 0; i < systemName.size();) {
        const auto byte = static_cast<unsigned char>(systemName[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        const std::size_t length = Utf8CharLength(systemName.substr(i));
        if (length != 0 && ConvertCharacter(systemName.substr(i, length), &out)) {
            i += length;
        } else {
            AppendEscape(&out, byte);
            ++i;
        }
    }
    return out;
}

bool SjisToSystemName(std::string_view sjisName, std::string* systemName) {
    systemName->clear();
    systemName->reserve(sjisName.size() + sjisName.size() / 2);
    for (std::size_t i = 0; i < sjisName.size();) {
        const auto c = static_cast<unsigned char>(sjisName[i]);
        if (c < 0x80) {
            systemName->push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::size_t length = 1;
        if (IsSjisLead(c)) {
            if (i + 1 >= sjisName.size()) {
                return false;
            }
            unsigned char byte = 0;
            if (EscapedByte(c, static_cast<unsigned char>(sjisName[i + 1]), &byte)) {
                systemName->push_back(static_cast<char>(byte));
                i += 2;
                continue;
            }
            length = 2;
        }
        std::wstring wide;
        if (!SjisToWide(sjisName.substr(i, length), &wide)) {
            return false;
        }
        systemName->append(WideToUtf8(wide));
        i += length;
    }
    return true;
}

}  // namespace tessora
