#pragma once
/// The header fields and body of a message as a mailto: URL gives them.

#include <string>
#include <string_view>

namespace tessora {

/// The fields of one mailto: URL, all Shift_JIS bytes.
///
/// A URL must never choose the sender or hidden recipients of a message, so ParseMailtoUrl takes
/// no "from" and no "bcc" value: m_strFrom and m_strBcc stay empty (they exist so that the header
/// fields can be copied over as one record). No URL can add a header line either: in the header
/// values (To, Subject, Cc, Reply-To) every CR LF, CR, LF and other control byte becomes one blank.
/// The body keeps its line breaks.
class MailHeader {
  public:
    MailHeader() = default;
    MailHeader(const MailHeader&) = default;
    MailHeader(MailHeader&&) = default;
    MailHeader& operator=(const MailHeader&) = default;
    MailHeader& operator=(MailHeader&&) = default;
    virtual ~MailHeader() = default;

    /// Fills the record from a mailto: URL (the scheme's name is not checked; everything up to
    /// and including the first ":" is dropped, and a text without ":" is read whole). The address
    /// part, up to the first "?", becomes m_strTo byte for byte, without percent or plus decoding.
    /// The query pairs "subject", "cc", "reply-to" and "body" (names ignoring ASCII case; the last
    /// of a repeated name wins) are decoded with DecodeUrlValue; "to", "from", "bcc" and every
    /// other name are ignored. Searches step over double-byte characters. The URL text ends at its
    /// first zero byte. Never fails: a malformed URL gives some record, at worst with empty fields;
    /// m_bFilled is set in every case. Fields the URL does not name keep their values.
    void ParseMailtoUrl(std::string_view url);

    std::string m_strFrom;
    std::string m_strTo;
    std::string m_strSubject;
    std::string m_strCc;
    std::string m_strBcc;
    std::string m_strReplyTo;
    std::string m_strBody;
    /// TRUE once a URL has been parsed into the record; the view clears it when it has taken the
    /// fields over.
    bool m_bFilled = false;
};

/// The decoded value of one query pair "name=value": the text after the pair's first "=" (empty
/// without "="), with "+" turned into a blank and "%" with the two bytes after it turned into one
/// byte (read as a hexadecimal number the way strtol reads base 16: leading white space and a sign
/// are accepted, the first non-digit ends the number, no digit gives 0; the low eight bits are
/// kept). A "%" with fewer than two bytes after it ends the value there, so nothing past the
/// pair is read. A zero byte, decoded or not, ends the value there too.
std::string DecodeUrlValue(std::string_view pair);

}  // namespace tessora
