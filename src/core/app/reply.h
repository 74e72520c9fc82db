#pragma once
/// Turning a received message into the start of a reply: the header rules and the quoting of
/// the body. Pure functions over HeaderFields and bytes; the settings come from the "Reply" key.

#include <string>
#include <string_view>

#include "core/app/header_fields.h"
#include "core/app/message_layout.h"
#include "core/settings/settings_key.h"
#include "core/text/text_scan.h"
#include "core/types.h"

namespace tessora {

class CMailer;

/// The values of the "Reply" key, with their defaults.
struct ReplySettings {
    DWORD m_nReplyFrom = 0;      ///< nonzero: reply to From even when there is a Reply-To
    DWORD m_nRemoveMLTitle = 1;  ///< nonzero: drop a leading "[...]" mailing-list title
    DWORD m_nAddRe = 1;          ///< nonzero: put "Re:" in front unless the subject has it
    std::string m_strQuoteMark = ">";
    DWORD m_nQuoteHeader = 0;  ///< nonzero: quote the whole received file, header included
};

/// Opens the product key's "Reply" subkey, creating it when missing (so it exists afterwards,
/// empty), and reads the five values; a missing value gives its default, and a key that cannot
/// be opened gives all defaults.
ReplySettings ReadReplySettings(const CSettingsKey& product);

/// The reply's subject: with m_nRemoveMLTitle, a subject whose very first byte is "[" loses
/// everything up to and including the first "]" (searched character by character, so the second
/// byte of a double-byte character never counts; without "]" the subject stays whole); then
/// leading blanks and tabs go; then with m_nAddRe, "Re:" is put directly in front unless the
/// first three bytes are "RE:" ignoring ASCII case. An empty subject becomes "Re:". The "]" is
/// searched in the subject's `encoding`.
std::string MakeReplySubject(std::string_view subject, const ReplySettings& settings,
                             TextEncoding encoding = TextEncoding::ShiftJis);

/// Rewrites the fields for a reply: To becomes the Reply-To address, or the From address when
/// there is no Reply-To or m_nReplyFrom is set; Subject becomes MakeReplySubject; Cc, From,
/// Reply-To, Bcc and the other lines are emptied. The signature selection stays.
void PrepareReplyHeader(HeaderFields& fields, const ReplySettings& settings,
                        TextEncoding encoding = TextEncoding::ShiftJis);

/// The text with `mark` inserted at the start of every logical line: at the start of the text
/// and after every line end (CR LF, lone LF, lone CR), line ends kept as they are. Lines are
/// those of the text, never those of a display that wraps long lines. An empty text becomes the
/// mark alone, and a text ending in a line end gets the mark on the empty last line too.
std::string QuoteBody(std::string_view text, std::string_view mark);

/// The quoted body of a reply: QuoteBody of `body` (the body as read), or with m_nQuoteHeader
/// of `wholeFile` (the file read as body only: header lines and separator line included).
std::string PrepareReplyBody(std::string_view wholeFile, std::string_view body,
                             const ReplySettings& settings);

/// What opening a message file yields for the view.
struct OpenedMessage {
    std::string m_strBody;     ///< the body text for the view (quoted in a reply)
    bool m_bBodyOnly = false;  ///< the whole file was taken as body (a header-quoting reply)
};

/// The whole open of a message file's bytes: ClearHeaderFields, ReadMessageFile, then by
/// `*mailMode`: MAIL_MODE_REPLY rewrites the fields (PrepareReplyHeader with the "Reply" key of
/// `product`, created when missing) and quotes the body, or with QuoteHeader the whole file;
/// MAIL_MODE_FORWARD and every other mode prepare nothing. `*mailMode` is MAIL_MODE_NONE
/// afterwards, so a reply is prepared at most once. The signature selection of `fields` is
/// only changed by a signature header line.
OpenedMessage OpenMessage(std::string_view fileBytes, const CMailer& mailer,
                          const CSettingsKey& product, int* mailMode, HeaderFields& fields);

/// The open of a message's inner text (FileToInnerText) in `layout`, with the reply settings
/// given (their quote mark in the inner encoding; used only in reply mode). As OpenMessage,
/// except for a body-only layout (m_bKeepLayout without m_bHeader): the whole text is the body
/// and no header is read; a reply then quotes it and leaves the (empty) fields as they are,
/// as the client keeps the header of such a file itself.
OpenedMessage OpenMessageText(std::string_view innerText, const CMailer& mailer,
                              const ReplySettings& settings, const MessageLayout& layout,
                              int* mailMode, HeaderFields& fields);

}  // namespace tessora
