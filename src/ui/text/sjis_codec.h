#pragma once
/// The one boundary between Shift_JIS (code page 932) bytes and QString.
///
/// Two promises hold for every text that crosses it:
///  - Lossless: a byte that does not start a valid CP932 character (a stray 0x80, 0xA0 or
///    0xFD-0xFF, a lead byte without a valid trail byte, an unassigned double-byte code) is
///    decoded to the private code point U+F700 + byte and encoded back to that same byte, so a
///    file survives open -> save unchanged. A valid character that CP932 has under two codes
///    (the NEC and IBM duplicates, such as 0xED40 and 0xFA5C) comes back under its canonical
///    code, the one Windows writes.
///  - Nothing dropped silently: SjisUnencodable names the characters that have no CP932 code,
///    so a writer can ask the user first; QStringToSjis writes "?" for each of them.
///
/// Line ends are not touched here, except by DocumentTextToSjis, which writes them as CR LF.

#include <QString>

#include <string>
#include <string_view>

namespace tessora {

/// First private code point that stands for a byte that is not valid CP932 (U+F700 + byte).
inline constexpr char16_t kSjisRawByteBase = 0xF700;

/// Decodes Shift_JIS bytes. Never fails; zero bytes are kept as U+0000.
QString SjisToQString(std::string_view bytes);
inline QString SjisToQString(const std::string& bytes) {
    return SjisToQString(std::string_view(bytes));
}
inline QString SjisToQString(const char* bytes) {
    return SjisToQString(std::string_view(bytes ? bytes : ""));
}

/// Encodes to Shift_JIS bytes. A raw-byte code point (see above) becomes its byte; a character
/// without a CP932 code, a lone surrogate included, becomes "?" (0x3F).
std::string QStringToSjis(const QString& text);

/// QStringToSjis in the same single pass that collects what SjisUnencodable would give into
/// `unencodable` (may be null; emptied first), so a writer converts once and still names every
/// character it replaced by "?".
std::string QStringToSjis(const QString& text, QString* unencodable);

/// The raw text of a document (QTextDocument::toRawText) as message bytes, in the same single
/// pass: every line end (CR LF, a lone CR or LF, the line and paragraph separators U+2028 and
/// U+2029) becomes CR LF and a no-break space a blank, as the document's plain text has them;
/// everything else as QStringToSjis, with the characters CP932 cannot hold in `unencodable`
/// (may be null; emptied first).
std::string DocumentTextToSjis(const QString& rawText, QString* unencodable);

/// The distinct characters of `text` that CP932 cannot hold, in the order they first occur
/// (a surrogate pair counts as one character). Empty when the whole text can be encoded.
QString SjisUnencodable(const QString& text);

/// Decodes text whose encoding is not declared, as a mailto: link's percent-decoded values:
/// bytes that are valid UTF-8 and hold a character beyond ASCII are UTF-8 (what browsers
/// write); anything else is Shift_JIS, as SjisToQString.
QString Utf8OrSjisToQString(std::string_view bytes);

/// Builds the conversion tables now (they are otherwise built on first use). Safe to call from
/// any thread, also while another thread converts: the tables are built exactly once.
void PrepareSjisTables();

/// TRUE when QStringToSjis(text) loses nothing.
bool SjisCanEncode(const QString& text);

}  // namespace tessora
