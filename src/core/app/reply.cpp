/*
 * Turns a message file's text into the fields and body the view starts from, and in reply mode
 * into the start of an answer. OpenMessageText does the work: it reads the header and body,
 * rewrites the fields and quotes the body if a reply is asked for, then resets the mode to
 * MAIL_MODE_NONE so that a second open does not quote again. OpenMessage wraps it, fetching the
 * reply settings from the settings key. The other functions are its steps and work on what they
 * are given.
 */
#include "core/app/reply.h"

#include "core/app/line_scan.h"
#include "core/app/mail_mode.h"
#include "core/app/message_file.h"
#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"

namespace tessora {

ReplySettings ReadReplySettings(const CSettingsKey& product) {
    ReplySettings settings;
    const CSettingsKey key = product.OpenSubKey(kReplyKey, true);
    settings.m_nReplyFrom = key.GetDWord(kReplyFrom.name, kReplyFrom.def);
    settings.m_nRemoveMLTitle = key.GetDWord(kRemoveMLTitle.name, kRemoveMLTitle.def);
    settings.m_nAddRe = key.GetDWord(kAddRe.name, kAddRe.def);
    key.GetString(kQuoteMark.name, settings.m_strQuoteMark, kQuoteMark.def);
    settings.m_nQuoteHeader = key.GetDWord(kQuoteHeader.name, kQuoteHeader.def);
    return settings;
}

std::string MakeReplySubject(std::string_view subject, const ReplySettings& settings,
                             TextEncoding encoding) {
    // Only one title goes, and only from the first byte: "[a] [b] hi" becomes "Re:[b] hi", while "
    // [a] hi" keeps its title and becomes "Re:[a] hi".
    if (settings.m_nRemoveMLTitle != 0 && !subject.empty() && subject.front() == '[') {
        const std::size_t close = FindChar(subject, ']', encoding);
        if (close != std::string_view::npos) {
            subject.remove_prefix(close + 1);
        }
    }
    // Runs before the "RE:" test, so the blank left behind a removed title cannot hide an existing
    // prefix: "[ml:5] Re: x" gives "Re: x", not a doubled "Re:".
    while (!subject.empty() && (subject.front() == ' ' || subject.front() == '\t')) {
        subject.remove_prefix(1);
    }
    std::string out;
    if (settings.m_nAddRe != 0 && !AsciiStartsWithIgnoreCase(subject, "RE:")) {
        out = "Re:";
    }
    out += subject;
    return out;
}

void PrepareReplyHeader(HeaderFields& fields, const ReplySettings& settings,
                        TextEncoding encoding) {
    // Copies, because the setters below overwrite the very fields the reply is built from.
    const std::string subject = fields.m_strSubject;
    const std::string from = fields.m_strFrom;
    const std::string replyTo = fields.m_strReplyTo;
    fields.SetTo(replyTo);
    if (settings.m_nReplyFrom != 0 || replyTo.empty()) {
        fields.SetTo(from);
    }
    fields.SetSubject(MakeReplySubject(subject, settings, encoding));
    fields.SetCc("");
    fields.SetFrom("");
    fields.SetReplyTo("");
    fields.SetBcc("");
    fields.m_otherLines.clear();
    fields.m_readLines.clear();
}

std::string QuoteBody(std::string_view text, std::string_view mark) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // First pass counts the lines so that the result is allocated once.
    std::size_t lines = 1;
    LineEndScanner counter(end);
    // Counts line ends on top of the initial 1, since every line end is followed by one more mark.
    // "a", CR LF, "b" with ">" has 2 lines and reserves 4 + 2 = 6 bytes, the exact size of the
    // result.
    for (const char* q = p; (q = counter.Next(q)) < end; ++lines) {
        q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
    }
    std::string out;
    out.reserve(text.size() + lines * mark.size());
    out += mark;
    LineEndScanner scanner(end);
    while (p < end) {
        const char* q = scanner.Next(p);
        if (q == end) {
            out.append(p, static_cast<std::size_t>(q - p));
            break;
        }
        // CR LF is stepped over as one line end; otherwise a mark would land between the two
        // bytes.
        q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
        out.append(p, static_cast<std::size_t>(q - p));
        out += mark;
        p = q;
    }
    return out;
}

std::string PrepareReplyBody(std::string_view wholeFile, std::string_view body,
                             const ReplySettings& settings) {
    return QuoteBody(settings.m_nQuoteHeader != 0 ? wholeFile : body, settings.m_strQuoteMark);
}

OpenedMessage OpenMessage(std::string_view fileBytes, const CMailer& mailer,
                          const CSettingsKey& product, int* mailMode, HeaderFields& fields) {
    ReplySettings settings;
    // Reading the settings creates a missing subkey, so it happens for replies alone; in other
    // modes the defaults are passed on and not used.
    if (*mailMode == MAIL_MODE_REPLY) {
        settings = ReadReplySettings(product);
    }
    return OpenMessageText(fileBytes, mailer, settings, MessageLayout(), mailMode, fields);
}

OpenedMessage OpenMessageText(std::string_view innerText, const CMailer& mailer,
                              const ReplySettings& settings, const MessageLayout& layout,
                              int* mailMode, HeaderFields& fields) {
    OpenedMessage opened;
    fields.ClearHeaderFields();
    const bool bodyOnly = layout.m_bKeepLayout && !layout.m_bHeader;
    // Has to come before the reply steps, which rewrite the fields filled here.
    opened.m_strBody = ReadMessageFile(innerText, mailer, bodyOnly, fields);
    if (*mailMode == MAIL_MODE_REPLY) {
        if (bodyOnly) {
            opened.m_strBody = QuoteBody(opened.m_strBody, settings.m_strQuoteMark);
        } else {
            PrepareReplyHeader(fields, settings, InnerEncoding(layout.m_nCharset));
            opened.m_bBodyOnly = settings.m_nQuoteHeader != 0;
            // The header comes from innerText, which the field changes above do not touch, so the
            // original sender and subject are still there to quote.
            opened.m_strBody = PrepareReplyBody(innerText, opened.m_strBody, settings);
        }
    }
    *mailMode = MAIL_MODE_NONE;
    return opened;
}

}  // namespace tessora
