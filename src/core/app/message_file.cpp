#include "core/app/message_file.h"

#include <cstdint>
#include <cstring>

#include "core/app/line_scan.h"

#include "core/mailers/mailer.h"
#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"

namespace tessora {

namespace {

// TRUE when one of the eight bytes of `w` is CR or LF (the usual test for a zero byte, applied
// to `w` with each byte compared against CR and against LF).
bool HasLineEndByte(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t lf = w ^ (kOnes * '\n');
    const std::uint64_t cr = w ^ (kOnes * '\r');
    return ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs) != 0;
}

// Appends `text` with every line end written as CR LF. Text that is already CR LF is copied in
// runs as long as possible: only a lone CR or LF ends a run. Eight bytes are looked at at once
// while they hold no line end, so a text of short lines costs no call per line.
void AppendWithCrLf(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + text.size() / 16 + 2);
    const char* p = text.data();
    const char* run = p;
    const char* const end = p + text.size();
    while (p < end) {
        std::uint64_t w = 0;
        while (end - p >= 8 && (std::memcpy(&w, p, 8), !HasLineEndByte(w))) {
            p += 8;
        }
        if (p == end) {
            break;
        }
        const char c = *p;
        if (c != '\r' && c != '\n') {
            ++p;
            continue;
        }
        if (c == '\r' && p + 1 < end && p[1] == '\n') {
            p += 2;  // already CR LF: the run goes on
            continue;
        }
        out.append(run, static_cast<std::size_t>(p - run));
        out += "\r\n";
        run = ++p;
    }
    out.append(run, static_cast<std::size_t>(end - run));
}

}  // namespace

std::string_view ReadMessageLine(std::string_view bytes, std::size_t* pos) {
    const std::size_t start = *pos;
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
        ++end;
    }
    std::size_t next = end;
    if (next < bytes.size()) {
        // A lone CR ends the line without taking the byte after it, so no byte of the file
        // is lost between two lines.
        next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
    }
    *pos = next;
    return bytes.substr(start, end - start);
}

void ApplyHeaderLine(HeaderFields& fields, std::string_view line, int code) {
    if (code >= HEADER_FROM && code <= HEADER_OTHER) {
        fields.m_readLines.push_back(HeaderFields::ReadLine{code, std::string(line), {}});
    }
    if (code == HEADER_OTHER) {
        fields.AddOtherLine(line);
        return;
    }
    std::string_view value = line;
    const std::size_t colon = SjisFind(line, ':');
    if (colon != std::string_view::npos) {
        value = line.substr(colon + 1);
    }
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    if (code >= HEADER_FROM && code <= HEADER_REPLY_TO) {
        fields.m_readLines.back().m_strValue = std::string(value);
    }
    switch (code) {
        case HEADER_FROM:
            fields.SetFrom(value);
            break;
        case HEADER_TO:
            fields.SetTo(value);
            break;
        case HEADER_SUBJECT:
            fields.SetSubject(value);
            break;
        case HEADER_CC:
            fields.SetCc(value);
            break;
        case HEADER_BCC:
            fields.SetBcc(value);
            break;
        case HEADER_REPLY_TO:
            fields.SetReplyTo(value);
            break;
        case HEADER_SIGNATURE:
            fields.SelectSignature(value);
            break;
        default:
            break;
    }
}

std::string ReadMessageFile(std::string_view bytes, const CMailer& mailer, bool bodyOnly,
                            HeaderFields& fields) {
    std::size_t pos = 0;
    if (!bodyOnly) {
        for (;;) {
            const std::string_view line = ReadMessageLine(bytes, &pos);
            const int code = mailer.ClassifyHeaderLine(line);
            if (code == HEADER_NONE) {
                break;
            }
            ApplyHeaderLine(fields, line, code);
        }
    }
    return std::string(bytes.substr(pos));
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    AppendWithCrLf(out, text);
    return out;
}

std::optional<std::string> FindOwnSignatureText(const CSettingsKey& product,
                                                std::string_view title) {
    const CSettingsKey signatures = product.OpenSubKey(kSignatureKey.name, false);
    if (!signatures.IsOpen()) {
        return std::nullopt;
    }
    const DWORD count = signatures.GetSubKeyCount();
    for (DWORD i = 0; i < count; ++i) {
        const CSettingsKey entry = signatures.OpenSubKeyAt(i);
        std::string entryTitle;
        entry.GetString(kSignatureEntryTitle.name, entryTitle, kSignatureEntryTitle.def);
        if (entryTitle == title) {
            std::string text;
            entry.GetString(kSignatureEntryText.name, text, kSignatureEntryText.def);
            return text;
        }
    }
    return std::nullopt;
}

std::string ComposeMessageFile(const HeaderFields& fields, const CMailer& mailer,
                               std::string_view body, const std::optional<std::string>& signature) {
    std::string out = ComposeHeaderText(fields, mailer);
    out += mailer.GetHeaderSeparator();
    AppendWithCrLf(out, body);
    if (signature) {
        out += "\r\n";
        out += *signature;
    }
    return out;
}

std::string WriteMessageFile(const HeaderFields& fields, const CMailer& mailer,
                             std::string_view body, const CSettingsKey& product) {
    std::optional<std::string> signature;
    if (mailer.m_nSignatureType == 0) {
        signature = FindOwnSignatureText(product, fields.GetSelectedSignature());
    }
    return ComposeMessageFile(fields, mailer, body, signature);
}

}  // namespace tessora
