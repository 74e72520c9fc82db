#include "ui/text/sjis_codec.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/cp932.h"

namespace tessora {
namespace {

constexpr bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool IsTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Both directions as flat tables, built once from the system's CP932 converter. Every CP932
// character lies in the Basic Multilingual Plane, so one UTF-16 unit per character suffices.
struct Tables {
    std::array<char16_t, 256> single{};  // 0: not a single-byte character
    std::vector<char16_t> dbcs;          // [(lead << 8) | trail], 0: not assigned
    std::vector<std::uint16_t> encode;   // [code unit] -> bytes, 0: no code
    bool ok = false;

    Tables() : dbcs(65536, 0), encode(65536, 0) {
        if (!Cp932Available()) {
            // Without the converter only ASCII is known; everything else stays raw bytes.
            for (int b = 0; b < 0x80; ++b) {
                single[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
                encode[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(b);
            }
            return;
        }
        for (int b = 0; b < 256; ++b) {
            if (IsLead(static_cast<unsigned char>(b)))
                continue;
            char c = static_cast<char>(b);
            char16_t u = 0;
            if (b == 0 || Cp932DecodeCharacter(&c, 1, &u))
                single[static_cast<std::size_t>(b)] = b == 0 ? 0 : u;
        }
        // Single bytes first: where a double-byte code decodes to the same character, the
        // single byte stays its code.
        for (int b = 1; b < 256; ++b) {
            char16_t u = single[static_cast<std::size_t>(b)];
            if (u != 0 && encode[u] == 0)
                encode[u] = static_cast<std::uint16_t>(b);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLead(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrail(static_cast<unsigned char>(trail)))
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char16_t u = 0;
                if (!Cp932DecodeCharacter(pair, 2, &u) || u == 0)
                    continue;
                const auto code = static_cast<std::uint16_t>((lead << 8) | trail);
                dbcs[code] = u;
                if (encode[u] == 0) {
                    encode[u] = code;
                } else if (encode[u] > 0xFF) {
                    // A duplicate: let the converter say which code is canonical.
                    std::string out;
                    if (Cp932EncodeCharacter(u, &out) && out.size() == 2)
                        encode[u] =
                            static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                       static_cast<unsigned char>(out[1]));
                }
            }
        }
        ok = true;
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

bool IsRawByte(char16_t u) {
    return u >= kSjisRawByteBase + 0x80 && u <= kSjisRawByteBase + 0xFF;
}

}  // namespace

void PrepareSjisTables() {
    GetTables();
}

QString SjisToQString(std::string_view bytes) {
    const Tables& t = GetTables();
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            dst[n++] = b;
            continue;
        }
        if (IsLead(b) && i + 1 < size) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            const char16_t u = t.dbcs[static_cast<std::size_t>((b << 8) | trail)];
            if (u != 0) {
                dst[n++] = u;
                ++i;
                continue;
            }
        }
        const char16_t u = IsLead(b) ? char16_t{0} : t.single[b];
        dst[n++] = u != 0 ? u : static_cast<char16_t>(kSjisRawByteBase + b);
    }
    out.truncate(n);
    return out;
}

namespace {

/// Adds the character of `text` at `i` (one or two code units long) to `found` unless it is
/// there already.
void NoteUnencodable(const QString& text, qsizetype i, qsizetype len, QString* found) {
    if (found == nullptr)
        return;
    const QString ch = text.mid(i, len);
    if (!found->contains(ch))
        *found += ch;
}

// Bits that are set in a 16-bit lane of four code units when that unit is not ASCII.
constexpr std::uint64_t kNonAsciiLanes = 0xFF80FF80FF80FF80ULL;

/// TRUE when one of the four ASCII code units in `w` is CR or LF (the test for a zero lane,
/// applied to `w` compared against CR and against LF).
bool HasLineEndLane(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0001000100010001ULL;
    constexpr std::uint64_t kHighs = 0x8000800080008000ULL;
    const std::uint64_t lf = w ^ (kOnes * u'\n');
    const std::uint64_t cr = w ^ (kOnes * u'\r');
    return ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs) != 0;
}

/// The one encoding loop. With `kMessageLines`, every line end (CR LF, lone CR, lone LF and the
/// line and paragraph separators U+2028 and U+2029) is written as CR LF and a no-break space as
/// a blank, which is what a document's raw text needs to become message bytes.
///
/// No code unit gives more than two bytes. The text is converted in pieces through a buffer on
/// the stack and appended to `out`, whose room is reserved but never filled in advance: a large
/// text then touches only the memory its bytes need.
template <bool kMessageLines>
void EncodeAppend(std::string& out, const QString& text, QString* unencodable) {
    const Tables& t = GetTables();
    if (unencodable != nullptr)
        unencodable->clear();
    const auto* src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    out.reserve(out.size() + static_cast<std::size_t>(size) * 2);
    constexpr qsizetype kPiece = 8192;
    char buffer[2 * kPiece + 4];
    qsizetype i = 0;
    while (i < size) {
        const qsizetype pieceEnd = std::min(size, i + kPiece);
        char* dst = buffer;
        while (i < pieceEnd) {
            // Four code units at once while they are ASCII other than CR and LF, the bulk of a
            // message.
            while (pieceEnd - i >= 4) {
                std::uint64_t w = 0;
                std::memcpy(&w, src + i, sizeof w);
                if ((w & kNonAsciiLanes) != 0 || (kMessageLines && HasLineEndLane(w)))
                    break;
                dst[0] = static_cast<char>(src[i]);
                dst[1] = static_cast<char>(src[i + 1]);
                dst[2] = static_cast<char>(src[i + 2]);
                dst[3] = static_cast<char>(src[i + 3]);
                dst += 4;
                i += 4;
            }
            if (i == pieceEnd)
                break;
            const char16_t u = src[i];
            if constexpr (kMessageLines) {
                if (u == u'\n' || u == 0x2028 || u == 0x2029) {
                    *dst++ = '\r';
                    *dst++ = '\n';
                    ++i;
                    continue;
                }
                if (u == u'\r') {
                    *dst++ = '\r';
                    *dst++ = '\n';
                    i += (i + 1 < size && src[i + 1] == u'\n') ? 2 : 1;
                    continue;
                }
                if (u == 0x00A0) {
                    *dst++ = ' ';
                    ++i;
                    continue;
                }
            }
            if (u < 0x80) {
                *dst++ = static_cast<char>(u);
                ++i;
                continue;
            }
            if (IsRawByte(u)) {
                *dst++ = static_cast<char>(u - kSjisRawByteBase);
                ++i;
                continue;
            }
            const std::uint16_t code = t.encode[u];
            if (code == 0) {
                // A pair of surrogates may reach one unit past the piece; the next piece
                // starts after it.
                qsizetype len = 1;
                if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(src[i + 1]))
                    len = 2;
                NoteUnencodable(text, i, len, unencodable);
                i += len;
                *dst++ = '?';
            } else if (code > 0xFF) {
                *dst++ = static_cast<char>(code >> 8);
                *dst++ = static_cast<char>(code & 0xFF);
                ++i;
            } else {
                *dst++ = static_cast<char>(code);
                ++i;
            }
        }
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
    }
}

template <bool kMessageLines>
std::string Encode(const QString& text, QString* unencodable) {
    std::string out;
    EncodeAppend<kMessageLines>(out, text, unencodable);
    return out;
}

}  // namespace

std::string QStringToSjis(const QString& text) {
    return Encode<false>(text, nullptr);
}

std::string QStringToSjis(const QString& text, QString* unencodable) {
    return Encode<false>(text, unencodable);
}

std::string DocumentTextToSjis(const QString& rawText, QString* unencodable) {
    return Encode<true>(rawText, unencodable);
}

QString SjisUnencodable(const QString& text) {
    const Tables& t = GetTables();
    QString found;
    const auto* src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = src[i];
        if (u < 0x80 || IsRawByte(u) || t.encode[u] != 0)
            continue;
        qsizetype len = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(src[i + 1]))
            len = 2;
        const QString ch = text.mid(i, len);
        if (!found.contains(ch))
            found += ch;
        i += len - 1;
    }
    return found;
}

QString Utf8OrSjisToQString(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (!utf8.hasError())
            return text;
    }
    return SjisToQString(bytes);
}

bool SjisCanEncode(const QString& text) {
    return SjisUnencodable(text).isEmpty();
}

}  // namespace tessora
