#pragma once
/// How a message file is laid out and which charset it is in, for the general mailer: the
/// file's line ends, whether it has a header section, and the charset of its text. The Windows
/// mailers always get Shift_JIS with CR LF and the header layout of ComposeMessageFile; the
/// general mailer serves Linux mail clients too, which hand over UTF-8 files with LF line ends,
/// sometimes without a header section, and label what comes back as UTF-8.
///
/// Inside the core a message's text is in its *inner* encoding: Shift_JIS for Shift_JIS and
/// ISO-2022-JP files (ISO-2022-JP is converted to Shift_JIS on reading and back on writing
/// through the kanji converter), UTF-8 for UTF-8 files, which are never squeezed through
/// Shift_JIS. Functions that search a text for a delimiter take its TextEncoding.

#include <optional>
#include <string>
#include <string_view>

#include "core/app/header_fields.h"
#include "core/text/text_scan.h"

namespace tessora {

class CMailer;

/// The charset of a message file.
enum class MessageCharset { ShiftJis, Utf8, Iso2022Jp };

/// The stored choice (the general mailer's Charset value).
enum class CharsetChoice { Auto, ShiftJis, Utf8, Iso2022Jp };

/// The Charset values as stored: "auto", "Shift_JIS", "UTF-8", "ISO-2022-JP".
inline constexpr const char* kCharsetAuto = "auto";
inline constexpr const char* kCharsetShiftJis = "Shift_JIS";
inline constexpr const char* kCharsetUtf8 = "UTF-8";
inline constexpr const char* kCharsetIso2022Jp = "ISO-2022-JP";

/// The choice a stored value names, letter case ignored; an unknown or empty value is Auto.
CharsetChoice ParseCharsetChoice(std::string_view value);
/// The value stored for a choice.
const char* CharsetChoiceValue(CharsetChoice choice);
/// The name of a charset as the MIME label spells it ("Shift_JIS", "UTF-8", "ISO-2022-JP").
const char* MessageCharsetName(MessageCharset charset);

/// The length (1-4) of the well-formed UTF-8 sequence at the start of `s`, or 0 when there is
/// none there (an empty text, a stray byte, an overlong form, a surrogate, a code above U+10FFFF,
/// a sequence cut off by the end), as RFC 3629 defines them.
std::size_t Utf8SequenceLength(std::string_view s);

/// TRUE when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(std::string_view bytes);

/// The charset the bytes of a file show: UTF-8 when they are valid UTF-8 and hold a byte
/// beyond ASCII; ISO-2022-JP when they are 7-bit and hold the escape ESC $ B or ESC $ @;
/// Shift_JIS for any other text with bytes beyond ASCII; std::nullopt for plain ASCII (an
/// empty file included), which any of them reads the same.
std::optional<MessageCharset> DetectFileCharset(std::string_view bytes);

/// The charset a message is in: the fixed choice, or with Auto the charset the file shows, and
/// `fallback` (the locale's) when it shows none (an ASCII file, a new message).
MessageCharset ChooseMessageCharset(CharsetChoice choice, std::optional<MessageCharset> shown,
                                    MessageCharset fallback);

/// The encoding a message's inner text is searched in.
constexpr TextEncoding InnerEncoding(MessageCharset charset) {
    return charset == MessageCharset::Utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
}

/// TRUE when `line` starts a header field as RFC 5322 spells it: a name of one or more
/// printable ASCII characters (33 to 126) other than ":", directly followed by ":". A line
/// with a blank (or any other byte) before the colon is no field: "On Monday, Taro wrote:" is
/// text.
bool IsHeaderFieldLine(std::string_view line);

/// The layout of the message being edited.
struct MessageLayout {
    /// The charset of the file; the inner text is Shift_JIS unless it is UTF-8.
    MessageCharset m_nCharset = MessageCharset::ShiftJis;
    /// Keep the file's layout (the general mailer): its line ends, its header lines in their
    /// order with the spelling the client wrote, and a body-only file as body only. FALSE:
    /// CR LF and the header layout of ComposeMessageFile, as the Windows mailers expect.
    bool m_bKeepLayout = false;
    /// With m_bKeepLayout: the line end written, LF or CR LF as the file had it.
    bool m_bLfLineEnds = false;
    /// With m_bKeepLayout: FALSE for a body-only file (its first line is no header field, or
    /// it was empty): no header is read and none is written.
    bool m_bHeader = true;
};

/// The layout of a file the general mailer gave: `charset` as chosen, line ends as its first
/// line end (a file without one: LF for UTF-8, CR LF otherwise), and a header section when its
/// first line is a header field (IsHeaderFieldLine) after conversion to the inner text.
MessageLayout DetectMessageLayout(std::string_view fileBytes, MessageCharset charset);

/// The layout of a new message for the general mailer: a header section, LF line ends for
/// UTF-8 and CR LF otherwise.
MessageLayout NewMessageLayout(MessageCharset charset);

/// The file's bytes as the inner text (ISO-2022-JP through JisToSjis; others unchanged).
std::string FileToInnerText(std::string_view fileBytes, MessageCharset charset);
/// The same, taking the bytes over: a charset that needs no conversion gives them back without
/// a copy, so a large message is never held twice.
std::string FileToInnerText(std::string&& fileBytes, MessageCharset charset);
/// The inner text as the file's bytes (ISO-2022-JP through SjisToJis; others unchanged).
std::string InnerTextToFile(std::string_view inner, MessageCharset charset);

/// The text with every line end (CR LF, lone CR, lone LF) written as `lf` ? LF : CR LF.
std::string ToLineEnds(std::string_view text, bool lf);

/// The header text of a kept layout: the header lines as they were read, in their order, each
/// written as read while its field still has the value read and otherwise as the name the
/// file spelled, ": " and the current value (an empty field the file had, "Cc: ", stays).
/// Each read other line's place takes the next of m_otherLines, so lines edited in the detail
/// sheet keep the places of the lines they replace. A field given twice is written once, at
/// its first place. Then the six fields the file did not have, when not empty, in the order
/// From, To, Subject, Cc, Bcc, Reply-To; then the remaining other lines. Line breaks inside a
/// value become blanks; each line ends in `eol`. Without lines as read (a new message, a
/// reply) the header is ComposeHeaderText's, with `eol` as its line end.
std::string ComposeKeptHeaderText(const HeaderFields& fields, const CMailer& mailer,
                                  std::string_view eol);

/// The whole file of a message: without m_bKeepLayout exactly ComposeMessageFile. With it: the
/// kept header (ComposeKeptHeaderText) and an empty line when the file had a header section,
/// then the body and, when given, a line end and the signature, every line end as the layout's.
/// `body` and `signature` are in the inner encoding; the result is in the file's charset.
std::string ComposeLaidOutMessage(const HeaderFields& fields, const CMailer& mailer,
                                  std::string_view body,
                                  const std::optional<std::string>& signature,
                                  const MessageLayout& layout);

}  // namespace tessora
