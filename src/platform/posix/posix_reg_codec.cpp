/*
 * Converts text between UTF-16 or the locale's character set and Shift_JIS through iconv. Each
 * function opens a Converter for its pair of character sets, checks Ok and then calls Run. The two
 * conversions to Shift_JIS fail at the first piece of text that has no counterpart, while the one
 * from Shift_JIS writes such bytes as escapes and goes on.
 */
#include "platform/reg_codec.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tessora {

namespace {

constexpr const char* kSjis = "CP932";

// The locale's character set; an ASCII-only locale (the "C" locale) is taken as UTF-8, which is
// what terminals and file names use today.
const char* LocaleCharset() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
        std::strcmp(codeset, "ASCII") == 0) {
        return "UTF-8";
    }
    return codeset;
}

// Owns one iconv descriptor, hence no copying: two owners would close it twice. Run needs a
// descriptor that was opened, so Ok comes first.
class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; on an invalid or unconvertible sequence stops there and
    // returns FALSE with `*in` at that sequence.
    bool Run(std::string_view* in, std::string* out) {
        char buffer[4096];
        char* src = const_cast<char*>(in->data());
        std::size_t srcLeft = in->size();
        bool ok = true;
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out->append(buffer, static_cast<std::size_t>(dst - buffer));
            // E2BIG only means that the 4096-byte buffer is full; its content is already in out,
            // so the loop goes on from src.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        if (ok) {
            // With no input, iconv writes what the target encoding needs to return to its initial
            // state.
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
            out->append(buffer, static_cast<std::size_t>(dst - buffer));
        }
        *in = std::string_view(src, srcLeft);
        return ok;
    }

  private:
    iconv_t m_cd;
};

}  // namespace

bool Utf16ToSjis(std::u16string_view text, std::string* sjis) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Low byte first whatever the host's byte order, as UTF-16LE asks: U+3042 becomes 42 30.
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    sjis->clear();
    Converter converter(kSjis, "UTF-16LE");
    std::string_view in = bytes;
    return converter.Ok() && converter.Run(&in, sjis);
}

bool LocaleToSjis(std::string_view text, std::string* sjis) {
    sjis->clear();
    Converter converter(kSjis, LocaleCharset());
    return converter.Ok() && converter.Run(&text, sjis);
}

std::string SjisToLocale(std::string_view sjis) {
    std::string out;
    Converter converter(LocaleCharset(), kSjis);
    if (!converter.Ok()) {
        return std::string(sjis);
    }
    while (!converter.Run(&sjis, &out)) {
        if (sjis.empty()) {
            break;
        }
        // Run stopped at a byte it cannot convert. For 0x82 this adds the four characters \x82,
        // and the loop resumes one byte later.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(sjis[0]));
        out += escaped;
        sjis.remove_prefix(1);
    }
    return out;
}

}  // namespace tessora
