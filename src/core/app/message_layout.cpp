/*
 * Works out the charset, line ends and header presence of a message file and writes a message back
 * in the same form. Detection looks at the raw file bytes; FileToInnerText then turns ISO-2022-JP
 * into Shift_JIS and passes other charsets through unchanged. On the way back
 * ComposeLaidOutMessage joins header, body and signature as inner text and converts the whole to
 * the file's charset last. A kept header is replayed from the lines that ApplyHeaderLine noted in
 * m_readLines, so that list and the field values must come from the same read.
 */
#include "core/app/message_layout.h"

#include "core/app/message_file.h"
#include "core/mailers/mailer.h"
#include "core/text/kanji_convert.h"
#include "core/text/sjis.h"

#include <utility>

namespace tessora {

// The length, 1 to 4, of the well-formed UTF-8 sequence that `s` begins with, or 0 when `s` is
// empty, cut short or malformed. The lead byte fixes the length and the range of the second byte;
// later bytes need only lie in 80-BF.
std::size_t Utf8SequenceLength(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        return 1;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        // After E0 a second byte below A0 would be overlong: E0 9F BF would give U+07FF, which
        // fits in two bytes. After ED a second byte above 9F would give a surrogate, U+D800 to
        // U+DFFF.
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        // The same narrowing for four bytes: F0 needs 90 or more to reach U+10000, and F4 allows
        // at most 8F, since U+10FFFF is the last code point.
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() < len) {
        return 0;
    }
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < lo || b1 > hi) {
        return 0;
    }
    for (std::size_t i = 2; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 || b > 0xBF) {
            return 0;
        }
    }
    return len;
}

namespace {

// The field name of a header line as the file spelled it: the text before its first ":". A
// known field's name is ASCII, so a byte search finds that colon in every encoding.
std::string_view NameOf(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? line : line.substr(0, colon);
}

// Callers pass only codes from HEADER_FROM to HEADER_REPLY_TO, so the default case stands for
// Reply-To. The result refers into `fields` and is valid only as long as that is.
const std::string& FieldOf(const HeaderFields& fields, int code) {
    switch (code) {
        case HEADER_FROM:
            return fields.m_strFrom;
        case HEADER_TO:
            return fields.m_strTo;
        case HEADER_SUBJECT:
            return fields.m_strSubject;
        case HEADER_CC:
            return fields.m_strCc;
        case HEADER_BCC:
            return fields.m_strBcc;
        default:
            return fields.m_strReplyTo;
    }
}

// Line breaks are folded before `eol` is added, so each call writes exactly one line.
void AppendKeptLine(std::string& out, std::string_view line, std::string_view eol) {
    out += FoldLineBreaks(line);
    out += eol;
}

}  // namespace

// Reads a charset setting ignoring ASCII case. An empty or unknown value counts as Auto, so this
// never fails.
CharsetChoice ParseCharsetChoice(std::string_view value) {
    if (AsciiEqualsIgnoreCase(value, kCharsetShiftJis)) {
        return CharsetChoice::ShiftJis;
    }
    if (AsciiEqualsIgnoreCase(value, kCharsetUtf8)) {
        return CharsetChoice::Utf8;
    }
    if (AsciiEqualsIgnoreCase(value, kCharsetIso2022Jp)) {
        return CharsetChoice::Iso2022Jp;
    }
    return CharsetChoice::Auto;
}

const char* CharsetChoiceValue(CharsetChoice choice) {
    switch (choice) {
        case CharsetChoice::ShiftJis:
            return kCharsetShiftJis;
        case CharsetChoice::Utf8:
            return kCharsetUtf8;
        case CharsetChoice::Iso2022Jp:
            return kCharsetIso2022Jp;
        case CharsetChoice::Auto:
            break;
    }
    return kCharsetAuto;
}

const char* MessageCharsetName(MessageCharset charset) {
    switch (charset) {
        case MessageCharset::Utf8:
            return kCharsetUtf8;
        case MessageCharset::Iso2022Jp:
            return kCharsetIso2022Jp;
        case MessageCharset::ShiftJis:
            break;
    }
    return kCharsetShiftJis;
}

// Empty and pure ASCII input is valid. Each step moves on by at least one byte, because a length
// of 0 returns at once.
bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = Utf8SequenceLength(bytes.substr(i));
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

// Bytes of 80 and above decide first: valid UTF-8 is taken as UTF-8, anything else as Shift_JIS.
// ISO-2022-JP is a seven-bit encoding, so its escape sequences are searched only when no such byte
// exists. Plain ASCII without them gives no answer, which leaves the choice to the caller.
std::optional<MessageCharset> DetectFileCharset(std::string_view bytes) {
    bool eightBit = false;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            eightBit = true;
            break;
        }
    }
    if (eightBit) {
        return IsValidUtf8(bytes) ? MessageCharset::Utf8 : MessageCharset::ShiftJis;
    }
    if (bytes.find("\x1B$B") != std::string_view::npos ||
        bytes.find("\x1B$@") != std::string_view::npos) {
        return MessageCharset::Iso2022Jp;
    }
    return std::nullopt;
}

// An explicit choice wins over everything. Auto takes `shown`, and `fallback` only when `shown`
// holds nothing.
MessageCharset ChooseMessageCharset(CharsetChoice choice, std::optional<MessageCharset> shown,
                                    MessageCharset fallback) {
    switch (choice) {
        case CharsetChoice::ShiftJis:
            return MessageCharset::ShiftJis;
        case CharsetChoice::Utf8:
            return MessageCharset::Utf8;
        case CharsetChoice::Iso2022Jp:
            return MessageCharset::Iso2022Jp;
        case CharsetChoice::Auto:
            break;
    }
    return shown.value_or(fallback);
}

// TRUE for a non-empty name of printable ASCII without blanks, directly followed by a colon.
// "Subject: x" passes; "Subject : x", ": x" and a line without a colon do not.
bool IsHeaderFieldLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] != ':') {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 33 || c > 126) {
            return false;
        }
        ++i;
    }
    return i > 0 && i < line.size();
}

MessageLayout NewMessageLayout(MessageCharset charset) {
    MessageLayout layout;
    layout.m_nCharset = charset;
    layout.m_bKeepLayout = true;
    layout.m_bLfLineEnds = charset == MessageCharset::Utf8;
    layout.m_bHeader = true;
    return layout;
}

MessageLayout DetectMessageLayout(std::string_view fileBytes, MessageCharset charset) {
    MessageLayout layout = NewMessageLayout(charset);
    const std::size_t end = fileBytes.find_first_of("\r\n");
    // The first line end speaks for the whole file; one starting with CR counts as CR LF. A file
    // without any line end keeps the default for its charset.
    if (end != std::string_view::npos) {
        layout.m_bLfLineEnds = fileBytes[end] == '\n';
    }
    // The first line is ASCII up to its colon when it is a field, and JIS text starts in
    // ASCII, so the raw bytes answer for every charset.
    std::size_t pos = 0;
    layout.m_bHeader = IsHeaderFieldLine(ReadMessageLine(fileBytes, &pos));
    return layout;
}

std::string FileToInnerText(std::string_view fileBytes, MessageCharset charset) {
    if (charset == MessageCharset::Iso2022Jp) {
        return JisToSjis(fileBytes);
    }
    return std::string(fileBytes);
}

// Moves the bytes out instead of copying them when nothing has to be converted, which spares a
// second copy of a large file.
std::string FileToInnerText(std::string&& fileBytes, MessageCharset charset) {
    if (charset == MessageCharset::Iso2022Jp) {
        return JisToSjis(fileBytes);
    }
    return std::move(fileBytes);
}

std::string InnerTextToFile(std::string_view inner, MessageCharset charset) {
    if (charset == MessageCharset::Iso2022Jp) {
        return SjisToJis(inner);
    }
    return std::string(inner);
}

std::string ToLineEnds(std::string_view text, bool lf) {
    if (!lf) {
        return ToCrLf(text);
    }
    std::string out;
    out.reserve(text.size());
    // `run` is the start of the text not yet copied. Only a CR ends a run, as a lone LF is already
    // right: "a\r\nb\rc" is copied as "a", "b" and "c", giving "a\nb\nc".
    std::size_t run = 0;
    for (std::size_t i = text.find('\r'); i != std::string_view::npos;
         i = text.find('\r', i + 1)) {
        out.append(text, run, i - run);
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        run = i + 1;
    }
    out.append(text, run);
    return out;
}

std::string ComposeKeptHeaderText(const HeaderFields& fields, const CMailer& mailer,
                                  std::string_view eol) {
    if (fields.m_readLines.empty()) {
        // A new message (or a reply, whose header is new): the usual layout.
        return ToLineEnds(ComposeHeaderText(fields, mailer), eol == "\n");
    }
    std::string out;
    // Indexed directly by header code, hence the extra element for the unused code 0.
    bool written[HEADER_REPLY_TO + 1] = {};
    std::size_t nextOther = 0;
    for (const HeaderFields::ReadLine& read : fields.m_readLines) {
        if (read.m_nCode == HEADER_OTHER) {
            // Other lines are matched by position: the n-th one read takes the n-th element of
            // m_otherLines. The index also moves past an empty element, which keeps the later ones
            // in step.
            if (nextOther < fields.m_otherLines.size()) {
                const std::string& line = fields.m_otherLines[nextOther++];
                if (!line.empty()) {
                    AppendKeptLine(out, line, eol);
                }
            }
            continue;
        }
        // The range test must come first, as it guards the index into `written`. A repeated field
        // is written once, at its first place: after "Subject: a" and "Subject: b" the field holds
        // "b", so the first line becomes "Subject: b" and the second is dropped.
        if (read.m_nCode < HEADER_FROM || read.m_nCode > HEADER_REPLY_TO ||
            written[read.m_nCode]) {
            continue;
        }
        written[read.m_nCode] = true;
        const std::string& value = FieldOf(fields, read.m_nCode);
        // An unchanged value writes the line back as read, with its own spelling and spacing. A
        // changed one keeps only the name: "subject:Hi" edited to "Yo" becomes "subject: Yo". An
        // emptied field still leaves its name and colon.
        if (value == read.m_strValue) {
            AppendKeptLine(out, read.m_strLine, eol);
        } else {
            std::string line(NameOf(read.m_strLine));
            line += ": ";
            line += value;
            AppendKeptLine(out, line, eol);
        }
    }
    // Fields that had no line in the file follow the read lines in this fixed order, and only when
    // they are not empty.
    static constexpr struct {
        int code;
        const char* name;
    } kOrder[] = {{HEADER_FROM, "From: "}, {HEADER_TO, "To: "},   {HEADER_SUBJECT, "Subject: "},
                  {HEADER_CC, "Cc: "},     {HEADER_BCC, "Bcc: "}, {HEADER_REPLY_TO, "Reply-To: "}};
    for (const auto& field : kOrder) {
        const std::string& value = FieldOf(fields, field.code);
        if (!written[field.code] && !value.empty()) {
            AppendKeptLine(out, std::string(field.name) + value, eol);
        }
    }
    // What remains in m_otherLines has no read line to match and goes to the end of the header.
    for (; nextOther < fields.m_otherLines.size(); ++nextOther) {
        if (!fields.m_otherLines[nextOther].empty()) {
            AppendKeptLine(out, fields.m_otherLines[nextOther], eol);
        }
    }
    return out;
}

std::string ComposeLaidOutMessage(const HeaderFields& fields, const CMailer& mailer,
                                  std::string_view body,
                                  const std::optional<std::string>& signature,
                                  const MessageLayout& layout) {
    if (!layout.m_bKeepLayout) {
        return InnerTextToFile(ComposeMessageFile(fields, mailer, body, signature),
                               layout.m_nCharset);
    }
    const std::string_view eol = layout.m_bLfLineEnds ? "\n" : "\r\n";
    std::string out;
    if (layout.m_bHeader) {
        out = ComposeKeptHeaderText(fields, mailer, eol);
        // The blank line that ends the header; here it takes the place of the adapter's separator.
        out += eol;
    }
    out += ToLineEnds(body, layout.m_bLfLineEnds);
    if (signature) {
        out += eol;
        // The signature gets the file's line ends too, whereas ComposeMessageFile appends it
        // exactly as given.
        out += ToLineEnds(*signature, layout.m_bLfLineEnds);
    }
    // Converted once, after joining, because the steps above work on inner text and not on JIS
    // bytes.
    return InnerTextToFile(out, layout.m_nCharset);
}

}  // namespace tessora
