#pragma once
/// The byte/QString boundary for the text of one message: its header fields and body in the
/// message's inner encoding (core/app/message_layout.h): Shift_JIS for Shift_JIS and
/// ISO-2022-JP messages, UTF-8 for UTF-8 ones. The Shift_JIS form is exactly the CP932 codec
/// of sjis_codec.h, so the Windows mailers' messages are converted as they always were.
///
/// The promises of the CP932 codec hold here too:
///  - Lossless: in UTF-8, a byte that does not belong to a well-formed sequence is decoded to
///    the private code point U+F700 + byte and encoded back to that byte, so a file with a stray
///    byte survives open -> save unchanged. (A real U+F780-U+F7FF in a UTF-8 message, a private
///    use character, is written as that raw byte: the one case the mapping cannot tell apart.)
///  - Nothing dropped silently: FromText names what the charset cannot hold (nothing for UTF-8
///    but a lone surrogate; for ISO-2022-JP also the half-width katakana and the characters
///    outside JIS X 0208, such as the IBM extensions), and writes "?" for each.

#include <QString>

#include <string>
#include <string_view>

#include "core/app/message_layout.h"

namespace tessora {

class CMessageCodec {
  public:
    explicit CMessageCodec(MessageCharset charset = MessageCharset::ShiftJis)
        : m_nCharset(charset) {}

    MessageCharset Charset() const { return m_nCharset; }
    /// "Shift_JIS", "UTF-8" or "ISO-2022-JP".
    QString CharsetName() const;

    /// Inner text (a field, the body) to QString. Never fails.
    QString ToText(std::string_view inner) const;
    /// QString to inner text; `unencodable` (may be null) gets the distinct characters the
    /// charset cannot hold appended, each written as "?".
    std::string FromText(const QString& text, QString* unencodable = nullptr) const;
    /// A document's raw text (QTextDocument::toRawText) as inner text with CR LF line ends, as
    /// DocumentTextToSjis does for Shift_JIS; `unencodable` as FromText.
    std::string FromDocumentText(const QString& rawText, QString* unencodable = nullptr) const;
    /// A Shift_JIS text (a signature or quote mark from the settings) as inner text.
    std::string FromSjis(std::string_view sjis) const;

  private:
    MessageCharset m_nCharset;
};

/// Decodes UTF-8 bytes; bytes outside a well-formed sequence become U+F700 + byte.
QString Utf8ToQStringLossless(std::string_view bytes);
/// Encodes to UTF-8; U+F780-U+F7FF become the byte they stand for, a lone surrogate "?" (and
/// goes into `unencodable`, may be null, if it is not there yet). With `messageLines` every
/// line end (CR LF, lone CR or LF, U+2028, U+2029) is written as CR LF; a no-break space stays
/// one (UTF-8 holds it, so a file that had one gets it back).
std::string QStringToUtf8Lossless(const QString& text, QString* unencodable, bool messageLines);

}  // namespace tessora
