#pragma once
/// The header fields of the message being edited, with the operations the main frame offers on
/// them, and the composing of the header text that is written into the message file. The header
/// bar owns one HeaderFields value and shows it; reading and writing the message go through it.

#include <string>
#include <string_view>
#include <vector>

#include "core/mailers/selector_list.h"

namespace tessora {

class CMailer;

class HeaderFields {
  public:
    /// Empties the six single-value fields, the other lines and the lines as read. The signature
    /// selection stays.
    void ClearHeaderFields();

    void SetFrom(std::string_view text) { m_strFrom = std::string(text); }
    void SetTo(std::string_view text) { m_strTo = std::string(text); }
    void SetSubject(std::string_view text) { m_strSubject = std::string(text); }
    void SetCc(std::string_view text) { m_strCc = std::string(text); }
    void SetBcc(std::string_view text) { m_strBcc = std::string(text); }
    void SetReplyTo(std::string_view text) { m_strReplyTo = std::string(text); }

    /// Selects, in m_signatures, the first title that begins with `text`, going character by
    /// character: single-byte ASCII letters compare ignoring case, double-byte characters (both
    /// bytes) exactly. An empty text matches the first title. With no such title the selection
    /// stays as it was.
    void SelectSignature(std::string_view text);
    /// Appends a whole header line (name, colon and value, without line end) to m_otherLines.
    void AddOtherLine(std::string_view line) { m_otherLines.emplace_back(line); }
    /// The selected signature's title; empty when nothing is selected.
    std::string GetSelectedSignature() const { return m_signatures.GetSelectedText(); }

    std::string m_strSubject;
    std::string m_strTo;
    std::string m_strCc;
    std::string m_strBcc;
    std::string m_strFrom;
    std::string m_strReplyTo;
    /// Header lines that are none of the six fields, in the order they were read or added.
    std::vector<std::string> m_otherLines;

    /// One header line as it was read from the file.
    struct ReadLine {
        int m_nCode = 0;          ///< its header line code (1-8)
        std::string m_strLine;    ///< the whole line, without line end
        std::string m_strValue;   ///< for codes 1-6: the value it gave
    };
    /// The header lines in the order of the file, for writing them back in that order (a kept
    /// layout, ComposeKeptHeaderText). Emptied with the fields and by a reply, whose header is
    /// a new one.
    std::vector<ReadLine> m_readLines;
    /// The signature selector of the mail tool bar: the adapter's FillSignatureList fills it,
    /// the user (or a read signature line) selects in it.
    SelectorList m_signatures;
};

/// The header text, every line ending in CR LF, in this order (elements of m_otherLines keep
/// their order within each group and each is written exactly once):
///  1. the other lines whose first 15 bytes are exactly "X-ALMail-Status";
///  2. what `mailer.AppendSignatureHeader` appends for the selected signature's title;
///  3. the other lines whose first 9 bytes are "X-ALMail-" and that are not in group 1;
///  4. "From: ", "To: " (always, also when empty), "Subject: ", "Cc: ", "Bcc: ", "Reply-To: ",
///     each with its field; the others only when the field is not empty;
///  5. all remaining other lines.
/// Prefix tests compare bytes exactly; a shorter line does not match. A line break inside one of
/// the six fields or inside an other line (CR LF, a lone CR or a lone LF) is written as one
/// blank, so a value can never add a header line of its own; an empty other line is not written
/// (it would end the header early and push the lines after it into the body).
std::string ComposeHeaderText(const HeaderFields& fields, const CMailer& mailer);

/// The text with every CR LF, lone CR and lone LF replaced by one blank.
std::string FoldLineBreaks(std::string_view text);

}  // namespace tessora
