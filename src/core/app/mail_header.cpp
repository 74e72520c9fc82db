#include "core/app/mail_header.h"

#include "core/text/sjis.h"

namespace tessora {

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A header value as a single line: CR LF, CR, LF and every other control byte become one blank.
// Bytes, not characters, are looked at: no Shift_JIS second byte is a control byte, so a valid
// character is never touched, and a lone lead byte cannot hide a line break after it.
std::string OneLine(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (!IsControl(c)) {
            out += value[i];
            continue;
        }
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            ++i;
        }
        out += ' ';
    }
    return out;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The two bytes of a "%" escape read as strtol(text, nullptr, 16) would read them.
unsigned char EscapeByte(char a, char b) {
    const char text[] = {a, b};
    std::size_t i = 0;
    while (i < 2 && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < 2 && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < 2 && HexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + HexDigit(text[i]);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<unsigned char>(value & 0xFF);
}

}  // namespace

std::string DecodeUrlValue(std::string_view pair) {
    const std::size_t eq = SjisFind(pair, '=');
    if (eq == std::string_view::npos) {
        return {};
    }
    const std::string_view value = pair.substr(eq + 1);
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '%') {
            if (value.size() - i < 3) {
                break;  // an escape cut off by the end of the pair
            }
            c = static_cast<char>(EscapeByte(value[i + 1], value[i + 2]));
            i += 2;
        } else if (c == '+') {
            c = ' ';
        }
        if (c == '\0') {
            break;  // the text ends at a zero byte
        }
        out += c;
    }
    return out;
}

void MailHeader::ParseMailtoUrl(std::string_view url) {
    url = url.substr(0, url.find('\0'));
    const std::size_t colon = SjisFind(url, ':');
    if (colon != std::string_view::npos) {
        url.remove_prefix(colon + 1);
    }
    std::string_view query;
    const std::size_t question = SjisFind(url, '?');
    if (question != std::string_view::npos) {
        query = url.substr(question + 1);
        url = url.substr(0, question);
    }
    m_strTo = OneLine(url);

    // Where the next "=" of the rest of the query lies, counted from the start of the whole
    // query; found again only once the pairs have passed it, so that a query of many pairs
    // without "=" is read in one pass, not once per pair.
    const std::string_view whole = query;
    std::size_t nextEq = 0;
    bool eqKnown = false;
    while (!query.empty()) {
        const std::size_t amp = SjisFind(query, '&');
        const std::string_view pair = query.substr(0, amp);
        // The name runs to the first "=" of the whole rest of the query, so a pair without one
        // gets a name that reaches into a later pair (or none at all) and matches nothing.
        const std::size_t start = whole.size() - query.size();
        if (!eqKnown || (nextEq != std::string_view::npos && nextEq < start)) {
            const std::size_t found = SjisFind(query, '=');
            nextEq = found == std::string_view::npos ? found : start + found;
            eqKnown = true;
        }
        const std::size_t eq = nextEq == std::string_view::npos ? nextEq : nextEq - start;
        const std::string_view name =
            eq == std::string_view::npos ? std::string_view() : query.substr(0, eq);
        const std::string value = DecodeUrlValue(pair);

        if (AsciiEqualsIgnoreCase(name, "subject")) {
            m_strSubject = OneLine(value);
        } else if (AsciiEqualsIgnoreCase(name, "cc")) {
            m_strCc = OneLine(value);
        } else if (AsciiEqualsIgnoreCase(name, "reply-to")) {
            m_strReplyTo = OneLine(value);
        } else if (AsciiEqualsIgnoreCase(name, "body")) {
            m_strBody = value;
        }
        // "bcc" and "from" are left out on purpose: a link must not add hidden recipients or
        // choose the sender.

        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    m_bFilled = true;
}

}  // namespace tessora
