#include "core/app/header_fields.h"

#include "core/mailers/mailer.h"
#include "core/text/sjis.h"

namespace tessora {

namespace {

bool HasPrefix(const std::string& line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// An other line is written whole; an empty one is left out, as it would end the header there
// and turn the lines after it into body text, and a line break inside one becomes a blank.
void AppendLine(std::string& out, std::string_view line) {
    if (line.empty()) {
        return;
    }
    out += FoldLineBreaks(line);
    out += "\r\n";
}

// TRUE when `text` begins with `prefix`, character by character: single-byte characters compare
// ignoring ASCII letter case, double-byte characters byte for byte. Folding every byte would
// fold the second byte of a double-byte character too and make, say, "ア" (83 41) match
// "ャ" (83 61).
bool SjisStartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < prefix.size()) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            if (text.compare(i, 2, prefix.substr(i, 2)) != 0) {
                return false;
            }
            i += 2;
            continue;
        }
        if (!AsciiEqualsIgnoreCase(text.substr(i, 1), prefix.substr(i, 1))) {
            return false;
        }
        ++i;
    }
    return true;
}

void AppendField(std::string& out, std::string_view name, const std::string& value, bool always) {
    if (!always && value.empty()) {
        return;
    }
    out += name;
    out += FoldLineBreaks(value);
    out += "\r\n";
}

}  // namespace

void HeaderFields::ClearHeaderFields() {
    m_strSubject.clear();
    m_strTo.clear();
    m_strCc.clear();
    m_strBcc.clear();
    m_strFrom.clear();
    m_strReplyTo.clear();
    m_otherLines.clear();
    m_readLines.clear();
}

void HeaderFields::SelectSignature(std::string_view text) {
    const std::vector<std::string>& titles = m_signatures.GetEntries();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (SjisStartsWithIgnoreCase(titles[i], text)) {
            m_signatures.Select(static_cast<int>(i));
            return;
        }
    }
}

std::string FoldLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string ComposeHeaderText(const HeaderFields& fields, const CMailer& mailer) {
    static constexpr std::string_view kStatus = "X-ALMail-Status";
    static constexpr std::string_view kAlMail = "X-ALMail-";
    std::string out;
    for (const std::string& line : fields.m_otherLines) {
        if (HasPrefix(line, kStatus)) {
            AppendLine(out, line);
        }
    }
    const std::string title = fields.GetSelectedSignature();
    mailer.AppendSignatureHeader(out, title.c_str());
    for (const std::string& line : fields.m_otherLines) {
        if (HasPrefix(line, kAlMail) && !HasPrefix(line, kStatus)) {
            AppendLine(out, line);
        }
    }
    AppendField(out, "From: ", fields.m_strFrom, false);
    AppendField(out, "To: ", fields.m_strTo, true);
    AppendField(out, "Subject: ", fields.m_strSubject, false);
    AppendField(out, "Cc: ", fields.m_strCc, false);
    AppendField(out, "Bcc: ", fields.m_strBcc, false);
    AppendField(out, "Reply-To: ", fields.m_strReplyTo, false);
    for (const std::string& line : fields.m_otherLines) {
        if (!HasPrefix(line, kAlMail)) {
            AppendLine(out, line);
        }
    }
    return out;
}

}  // namespace tessora
