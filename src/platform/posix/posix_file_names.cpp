#include "platform/file_names.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace tessora {
namespace {

constexpr const char* kSjis = "CP932";

// Escapes: byte 0x80 + i (i = 0..127) is the double-byte code 0xF9 followed by the i-th valid
// trail byte (0x40-0x7E, then 0x80-0xC0). These codes lie in CP932's user-defined area, which
// the C library maps one to one onto private code points (0xF940 is U+E69C), so the editor's
// codec shows them as such and writes them back unchanged.
constexpr unsigned char kEscapeLead = 0xF9;
constexpr int kFirstTrailRun = 0x7E - 0x40 + 1;  // 63 trail bytes before 0x7F

unsigned char EscapeTrail(unsigned char byte) {
    const int index = byte - 0x80;
    return static_cast<unsigned char>(index < kFirstTrailRun ? 0x40 + index
                                                             : 0x80 + (index - kFirstTrailRun));
}

/// The byte an escape stands for; FALSE when (lead, trail) is no escape.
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

void AppendEscape(std::string* out, unsigned char byte) {
    out->push_back(static_cast<char>(kEscapeLead));
    out->push_back(static_cast<char>(EscapeTrail(byte)));
}

bool IsSjisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsSjisTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

/// The locale's character set as nl_langinfo names it; empty for an ASCII-only locale (the
/// "C" locale), whose names have no characters beyond ASCII.
std::string LocaleCodeset() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
        std::strcmp(codeset, "ASCII") == 0 || std::strcmp(codeset, "US-ASCII") == 0) {
        return std::string();
    }
    return codeset;
}

class Converter {
  public:
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { Close(); }

    bool Open(const char* to, const char* from) {
        Close();
        m_cd = iconv_open(to, from);
        return Ok();
    }
    bool Ok() const { return m_cd != kNone; }

    /// Converts all of `in` as one unit, appending to `out`. FALSE when any of it is invalid,
    /// incomplete or has no code in the target set (`out` is then as it was).
    bool Whole(std::string_view in, std::string* out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t before = out->size();
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out->append(buffer, static_cast<std::size_t>(dst - buffer));
            // A nonzero count means characters were replaced by something else: not lossless.
            if ((r == static_cast<std::size_t>(-1) && errno != E2BIG) ||
                (r != static_cast<std::size_t>(-1) && r != 0)) {
                out->resize(before);
                return false;
            }
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
        out->append(buffer, static_cast<std::size_t>(dst - buffer));
        return true;
    }

  private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    void Close() {
        if (Ok()) {
            iconv_close(m_cd);
        }
        m_cd = kNone;
    }
    iconv_t m_cd = kNone;
};

/// The converters of this thread for the locale's character set; opened again when the locale
/// changed since the last call.
struct LocaleConverters {
    std::string codeset;
    bool opened = false;
    Converter toSjis;
    Converter fromSjis;

    static LocaleConverters& ForThisThread() {
        thread_local LocaleConverters converters;
        std::string current = LocaleCodeset();
        if (!converters.opened || current != converters.codeset) {
            converters.codeset = std::move(current);
            converters.opened = true;
            if (!converters.codeset.empty()) {
                converters.toSjis.Open(kSjis, converters.codeset.c_str());
                converters.fromSjis.Open(converters.codeset.c_str(), kSjis);
            }
        }
        return converters;
    }

    bool Usable() const { return !codeset.empty() && toSjis.Ok() && fromSjis.Ok(); }
};

// Longest character of any locale's character set (GB18030 and UTF-8 need 4).
constexpr std::size_t kMaxCharBytes = 6;

/// Converts the one character of the system name that starts `rest` to Shift_JIS; returns its
/// length in bytes, 0 when it has no Shift_JIS form that converts back to exactly these bytes
/// (invalid, incomplete, not in CP932, or spelled like an escape).
std::size_t ConvertOneCharacter(LocaleConverters& c, std::string_view rest, std::string* out) {
    std::string sjis;
    std::string back;
    for (std::size_t len = 1; len <= kMaxCharBytes && len <= rest.size(); ++len) {
        sjis.clear();
        const std::string_view candidate = rest.substr(0, len);
        if (!c.toSjis.Whole(candidate, &sjis)) {
            continue;  // incomplete so far, or invalid: a longer piece may still be a character
        }
        if (sjis.empty()) {
            return 0;
        }
        unsigned char ignored = 0;
        if (sjis.size() == 2 && EscapedByte(static_cast<unsigned char>(sjis[0]),
                                            static_cast<unsigned char>(sjis[1]), &ignored)) {
            return 0;  // a real character that would read back as an escaped byte
        }
        // CP932 has characters that several system characters convert to (U+301C and U+FF5E
        // both give 0x8160); only one of them comes back, the others must stay bytes.
        back.clear();
        if (!c.fromSjis.Whole(sjis, &back) || back != candidate) {
            return 0;
        }
        out->append(sjis);
        return len;
    }
    return 0;
}

}  // namespace

std::string SystemNameToSjis(std::string_view systemName) {
    std::string out;
    out.reserve(systemName.size() + systemName.size() / 2);
    LocaleConverters* converters = nullptr;
    for (std::size_t i = 0; i < systemName.size();) {
        const auto byte = static_cast<unsigned char>(systemName[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        if (converters == nullptr) {
            converters = &LocaleConverters::ForThisThread();
        }
        const std::size_t used =
            converters->Usable() ? ConvertOneCharacter(*converters, systemName.substr(i), &out) : 0;
        if (used == 0) {
            AppendEscape(&out, byte);
            ++i;
        } else {
            i += used;
        }
    }
    return out;
}

bool SjisToSystemName(std::string_view sjisName, std::string* systemName) {
    systemName->clear();
    systemName->reserve(sjisName.size() + sjisName.size() / 2);
    LocaleConverters* converters = nullptr;
    // Characters other than ASCII and escapes are gathered and converted in one call per run.
    std::size_t runStart = std::string_view::npos;
    auto flushRun = [&](std::size_t end) {
        if (runStart == std::string_view::npos) {
            return true;
        }
        const std::string_view run = sjisName.substr(runStart, end - runStart);
        runStart = std::string_view::npos;
        if (converters == nullptr) {
            converters = &LocaleConverters::ForThisThread();
        }
        return converters->Usable() && converters->fromSjis.Whole(run, systemName);
    };
    for (std::size_t i = 0; i < sjisName.size();) {
        const auto byte = static_cast<unsigned char>(sjisName[i]);
        if (byte < 0x80) {
            if (byte == 0 || !flushRun(i)) {
                return false;  // no system name holds a zero byte
            }
            systemName->push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        if (IsSjisLead(byte)) {
            if (i + 1 >= sjisName.size() ||
                !IsSjisTrail(static_cast<unsigned char>(sjisName[i + 1]))) {
                return false;  // a lead byte without its second byte is no character
            }
            unsigned char escaped = 0;
            if (EscapedByte(byte, static_cast<unsigned char>(sjisName[i + 1]), &escaped)) {
                if (!flushRun(i)) {
                    return false;
                }
                systemName->push_back(static_cast<char>(escaped));
            } else if (runStart == std::string_view::npos) {
                runStart = i;
            }
            i += 2;
            continue;
        }
        if (byte >= 0xA1 && byte <= 0xDF) {  // half-width katakana
            if (runStart == std::string_view::npos) {
                runStart = i;
            }
            ++i;
            continue;
        }
        return false;  // 0x80, 0xA0, 0xFD-0xFF: not Shift_JIS
    }
    return flushRun(sjisName.size());
}

}  // namespace tessora
