/*
 * Converts message text between QString and the bytes kept for a charset: UTF-8 for a UTF-8
 * message, Shift_JIS for both ISO-2022-JP and Shift_JIS. Malformed UTF-8 bytes are read as single
 * marker characters, which writing turns back into the same bytes. FromText converts text as it
 * stands, FromDocumentText also takes the line separators of a document. For ISO-2022-JP the
 * Shift_JIS result then passes through KeepJisCharacters. Characters that do not fit are appended
 * to the caller's optional `unencodable` string.
 */
#include "ui/text/message_codec.h"

#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// True for the first byte of a two-byte character. The gap between the ranges, from A0 to DF,
// holds single-byte codes such as half-width katakana.
constexpr bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Collects each character once, in order of appearance; a null `found` means the caller does not
// want the list.
void Note(QString* found, const QString& ch) {
    if (found != nullptr && !found->contains(ch))
        *found += ch;
}

// Shift_JIS text as ISO-2022-JP can carry it: JIS X 0208 and ASCII only. Half-width katakana
// and the codes above row 84 (NEC-selected and IBM extensions, the user-defined area) have no
// JIS X 0208 code; each becomes "?" and is named.
std::string KeepJisCharacters(const std::string& sjis, QString* unencodable) {
    std::string out;
    out.reserve(sjis.size());
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        // A lead byte at the very end has no partner; it falls through both tests and is copied
        // unchanged.
        if (IsLead(c) && i + 1 < sjis.size()) {
            // The lead byte alone decides, and one "?" stands for both bytes: 88 9F is copied, ED
            // 40 becomes "?".
            if (c >= 0xED) {
                Note(unencodable, SjisToQString(std::string_view(sjis).substr(i, 2)));
                out += '?';
            } else {
                out.append(sjis, i, 2);
            }
            // Steps over the trail byte, which may lie between A1 and DF and would otherwise be
            // taken for katakana.
            ++i;
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) {
            Note(unencodable, SjisToQString(std::string_view(sjis).substr(i, 1)));
            out += '?';
            continue;
        }
        out += sjis[i];
    }
    return out;
}

// `missing` holds what the conversion to Shift_JIS could not express. It is added before the JIS
// check, so that Note does not list a character twice. It must not be null when `unencodable` is
// given.
std::string SjisWithJisCheck(const std::string& sjis, QString* missing, QString* unencodable) {
    if (unencodable != nullptr)
        *unencodable += *missing;
    return KeepJisCharacters(sjis, unencodable);
}

// Does not look for surrogates, so the caller has to join pairs and replace lone halves first.
// Example: U+3042 takes the three-byte branch and gives E3 81 82.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

QString Utf8ToQStringLossless(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out += QChar(char16_t{b0});
            ++i;
            continue;
        }
        // The well-formed sequences of RFC 3629; anything else is one raw byte.
        const std::size_t len = Utf8SequenceLength(bytes.substr(i));
        // Only the one bad byte is consumed, so a valid sequence right behind it is still
        // recognised.
        if (len == 0) {
            out += QChar(static_cast<char16_t>(kSjisRawByteBase + b0));
            ++i;
            continue;
        }
        // The lead byte gives 5, 4 or 3 bits by length, each following byte 6 more. E3 81 82
        // starts as 3, becomes C1 and ends as 3042.
        char32_t u = len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (std::size_t k = 1; k < len; ++k)
            u = (u << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        if (u >= 0x10000) {
            out += QChar(QChar::highSurrogate(u));
            out += QChar(QChar::lowSurrogate(u));
        } else {
            out += QChar(static_cast<char16_t>(u));
        }
        i += len;
    }
    return out;
}

std::string QStringToUtf8Lossless(const QString& text, QString* unencodable, bool messageLines) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 3 / 2 + 8);
    const auto* src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = src[i];
        // With `messageLines` every kind of line end becomes CR LF; without it these characters
        // are encoded like others.
        if (messageLines) {
            if (u == u'\n' || u == 0x2028 || u == 0x2029) {
                out += "\r\n";
                continue;
            }
            if (u == u'\r') {
                out += "\r\n";
                // Skips the LF of a CR LF pair, which would otherwise give a second line end.
                if (i + 1 < size && src[i + 1] == u'\n')
                    ++i;
                continue;
            }
        }
        // Undoes the marker of Utf8ToQStringLossless. This has to come before the general
        // encoding, which would write the marker as a character instead of the original byte.
        if (u >= kSjisRawByteBase + 0x80 && u <= kSjisRawByteBase + 0xFF) {
            out += static_cast<char>(u - kSjisRawByteBase);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(src[i + 1])) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, src[i + 1]));
            ++i;
            continue;
        }
        // Pairs were handled above, so this is a lone half, which UTF-8 cannot represent.
        if (QChar::isSurrogate(u)) {
            Note(unencodable, QString(QChar(u)));
            out += '?';
            continue;
        }
        AppendUtf8(out, u);
    }
    return out;
}

QString CMessageCodec::CharsetName() const {
    return QString::fromLatin1(MessageCharsetName(m_nCharset));
}

QString CMessageCodec::ToText(std::string_view inner) const {
    if (m_nCharset == MessageCharset::Utf8)
        return Utf8ToQStringLossless(inner);
    return SjisToQString(inner);
}

std::string CMessageCodec::FromText(const QString& text, QString* unencodable) const {
    switch (m_nCharset) {
        case MessageCharset::Utf8:
            return QStringToUtf8Lossless(text, unencodable, false);
        case MessageCharset::Iso2022Jp: {
            QString missing;
            // `missing` is always collected here, as SjisWithJisCheck reads it whenever the caller
            // wants a list.
            const std::string sjis = QStringToSjis(text, &missing);
            return SjisWithJisCheck(sjis, &missing, unencodable);
        }
        case MessageCharset::ShiftJis:
            break;
    }
    QString missing;
    std::string sjis = QStringToSjis(text, unencodable != nullptr ? &missing : nullptr);
    // Appends rather than replaces, so one string can gather the findings of several calls.
    if (unencodable != nullptr)
        *unencodable += missing;
    return sjis;
}

std::string CMessageCodec::FromDocumentText(const QString& rawText, QString* unencodable) const {
    switch (m_nCharset) {
        case MessageCharset::Utf8:
            // The true asks for message line ends: U+2028 and U+2029 in the raw text are written
            // as CR LF.
            return QStringToUtf8Lossless(rawText, unencodable, true);
        case MessageCharset::Iso2022Jp: {
            QString missing;
            const std::string sjis = DocumentTextToSjis(rawText, &missing);
            return SjisWithJisCheck(sjis, &missing, unencodable);
        }
        case MessageCharset::ShiftJis:
            break;
    }
    QString missing;
    std::string sjis = DocumentTextToSjis(rawText, unencodable != nullptr ? &missing : nullptr);
    if (unencodable != nullptr)
        *unencodable += missing;
    return sjis;
}

std::string CMessageCodec::FromSjis(std::string_view sjis) const {
    // Only UTF-8 needs a detour through QString; for the other charsets Shift_JIS already is the
    // form kept.
    if (m_nCharset == MessageCharset::Utf8)
        return QStringToUtf8Lossless(SjisToQString(sjis), nullptr, false);
    return std::string(sjis);
}

}  // namespace tessora
