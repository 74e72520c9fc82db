#include "core/settings/reg_export.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"

namespace tessora {

const char kRegProductKeyPath[] = "HKEY_CURRENT_USER\\Software\\Vask\\Tessora";

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Hex lines are wrapped so that no line is longer than this, as the registry editor does.
constexpr std::size_t kHexLineWidth = 80;

// TRUE when `text` holds the byte `a` or `b` (one pass; find_first_of would search the set
// once per byte).
bool HoldsEither(std::string_view text, char a, char b) {
    for (const char c : text) {
        if (c == a || c == b) {
            return true;
        }
    }
    return false;
}

// Appends `text` with every single-byte backslash and double quote escaped, going character by
// character so that the second byte of a double-byte character is copied as it is.
void AppendEscaped(std::string& out, std::string_view text) {
    // Most texts hold neither: copied whole.
    if (!HoldsEither(text, '\\', '"')) {
        out += text;
        return;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            out += c;
            out += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
        ++i;
    }
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    AppendEscaped(out, text);
    out += '"';
}

// `"name"=hex(1):` with the text's bytes and a terminating zero; called at the start of a line.
void AppendHexString(std::string& out, std::string_view name, std::string_view text) {
    static const char kDigits[] = "0123456789abcdef";
    std::size_t lineStart = out.size();
    AppendQuoted(out, name);
    out += "=hex(1):";
    const std::size_t count = text.size() + 1;  // the terminating zero byte goes with the data
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
        if (i + 1 == count) {
            break;
        }
        out += ',';
        // Room for the next "xx," and the continuation backslash on this line?
        if (out.size() - lineStart + 3 + 1 > kHexLineWidth) {
            out += "\\\r\n  ";
            lineStart = out.size() - 2;
        }
    }
}

// TRUE when `text` goes between double quotes as it is: no backslash, double quote or line
// break.
bool QuotesAsItIs(std::string_view text) {
    for (const char c : text) {
        if (c == '\\' || c == '"' || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

void AppendStringLine(std::string& out, std::string_view name, std::string_view text) {
    if (QuotesAsItIs(name) && QuotesAsItIs(text)) {
        // The common line, "name"="text", made in one step.
        const std::size_t at = out.size();
        out.resize(at + name.size() + text.size() + 5);
        char* p = out.data() + at;
        *p++ = '"';
        p = std::copy(name.begin(), name.end(), p);
        *p++ = '"';
        *p++ = '=';
        *p++ = '"';
        p = std::copy(text.begin(), text.end(), p);
        *p = '"';
        return;
    }
    if (HoldsEither(text, '\r', '\n')) {
        AppendHexString(out, name, text);
        return;
    }
    AppendQuoted(out, name);
    out += '=';
    AppendQuoted(out, text);
}

void AppendDWordLine(std::string& out, std::string_view name, DWORD value) {
    static const char kDigits[] = "0123456789abcdef";
    char digits[8];
    for (int i = 7; i >= 0; --i, value >>= 4) {
        digits[i] = kDigits[value & 0x0F];
    }
    AppendQuoted(out, name);
    out += "=dword:";
    out.append(digits, sizeof digits);
}

// Collects the script in a buffer that goes to the stream in large pieces.
class ScriptWriter {
  public:
    explicit ScriptWriter(std::ostream& out) : m_out(out) { m_buffer.reserve(kFlushSize * 2); }

    void Line(std::string_view text) {
        m_buffer += text;
        EndLine();
    }
    void Empty() { EndLine(); }
    void Key(std::string_view path) {
        m_buffer += '[';
        m_buffer += path;
        m_buffer += ']';
        EndLine();
    }
    // The key line of `parentPath` + "\" + `name`, without making the path.
    void Key(std::string_view parentPath, std::string_view name) {
        m_buffer += '[';
        m_buffer += parentPath;
        m_buffer += '\\';
        m_buffer += name;
        m_buffer += ']';
        EndLine();
    }
    // One line per value of `key`, in the order given, each read with its readers' default.
    void Values(const CSettingsKey& key, std::initializer_list<SettingDef> values) {
        for (const SettingDef& value : values) {
            if (value.type == REG_DWORD) {
                AppendDWordLine(m_buffer, value.name, key.GetDWord(value.name, value.dwordDef));
            } else {
                key.GetString(value.name, m_text, value.stringDef);
                AppendStringLine(m_buffer, value.name, m_text);
            }
            EndLine();
        }
    }
    bool Finish() {
        Flush();
        m_out.flush();
        return static_cast<bool>(m_out);
    }

  private:
    static constexpr std::size_t kFlushSize = 64 * 1024;

    void EndLine() {
        m_buffer += kCrLf;
        if (m_buffer.size() >= kFlushSize) {
            Flush();
        }
    }
    void Flush() {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

    std::ostream& m_out;
    std::string m_buffer;
    std::string m_text;  // reused for every value read
};

void WriteAddressEntry(ScriptWriter& writer, const CSettingsKey& entry,
                       const std::string& parentPath, int depth);

// Every subkey of `parent` as an address entry at `depth` (1 directly below AddressBook).
void WriteAddressEntries(ScriptWriter& writer, const CSettingsKey& parent,
                         const std::string& parentPath, int depth) {
    const DWORD count = parent.GetSubKeyCount();
    for (DWORD i = 0; i < count; ++i) {
        const CSettingsKey entry = parent.OpenSubKeyAt(i);
        if (entry.IsOpen()) {
            WriteAddressEntry(writer, entry, parentPath, depth);
        }
    }
}

// Address entries: a key with subkeys is written as a group with its members below it; any
// other entry (an address, or a group without members) with its Address line.
void WriteAddressEntry(ScriptWriter& writer, const CSettingsKey& entry,
                       const std::string& parentPath, int depth) {
    writer.Key(parentPath, entry.GetName());
    const DWORD members = entry.GetSubKeyCount();
    if (members > 0) {
        if (depth > 1) {
            writer.Empty();
        }
        writer.Values(entry, {kAddressEntryTitle, kAddressEntryType});
        writer.Empty();
        WriteAddressEntries(writer, entry, parentPath + "\\" + entry.GetName(), depth + 1);
        return;
    }
    writer.Values(entry, {kAddressEntryTitle, kAddressEntryType, kAddressEntryAddress});
    writer.Empty();
}

// Writes every subkey of `list` as its key line, the given values and an empty line.
void WriteList(ScriptWriter& writer, const CSettingsKey& list, const std::string& listPath,
               std::initializer_list<SettingDef> values) {
    const DWORD count = list.GetSubKeyCount();
    for (DWORD i = 0; i < count; ++i) {
        const CSettingsKey item = list.OpenSubKeyAt(i);
        if (!item.IsOpen()) {
            continue;
        }
        writer.Key(listPath, item.GetName());
        writer.Values(item, values);
        writer.Empty();
    }
}

}  // namespace

std::string RegStringLine(std::string_view name, std::string_view text) {
    std::string out;
    AppendStringLine(out, name, text);
    return out;
}

std::string RegDWordLine(std::string_view name, DWORD value) {
    std::string out;
    AppendDWordLine(out, name, value);
    return out;
}

bool ExportRegistryScript(const CSettingsKey& root, std::ostream& out) {
    ScriptWriter writer(out);
    const std::string rootPath = kRegProductKeyPath;
    writer.Line("REGEDIT4");
    writer.Empty();

    writer.Key(rootPath);
    writer.Values(root, {kMailerType, kKanjiCode, kPGPtrayCheck, kPGPtrayPath, kReserveTempPath,
                         kTempPath, kUndeleteTemp, kPGPClearClipBord});
    writer.Empty();

    const std::string bookPath = rootPath + "\\" + kAddressBookKey.name;
    writer.Key(bookPath);
    writer.Empty();
    if (const CSettingsKey book = root.OpenSubKey(kAddressBookKey.name, false); book.IsOpen()) {
        WriteAddressEntries(writer, book, bookPath, 1);
    }

    writer.Key(rootPath + "\\" + kFormatsKey);
    if (const CSettingsKey formats = root.OpenSubKey(kFormatsKey, false); formats.IsOpen()) {
        writer.Values(formats, {kBold, kItalic, kFaceName, kTextColor, kBackColor, kSize});
        writer.Empty();
    }

    const std::string mailerPath = rootPath + "\\" + kMailerKey;
    writer.Key(mailerPath);
    writer.Empty();
    if (const CSettingsKey mailer = root.OpenSubKey(kMailerKey, false); mailer.IsOpen()) {
        const DWORD count = mailer.GetSubKeyCount();
        for (DWORD i = 0; i < count; ++i) {
            const CSettingsKey item = mailer.OpenSubKeyAt(i);
            if (!item.IsOpen()) {
                continue;
            }
            writer.Key(mailerPath + "\\" + item.GetName());
            writer.Values(item, {kMailerPath, kExecPath, kAddressPath, kSigPath, kAddressAccount,
                                 kSigAccount, kAddressType, kSignatureType});
            // The general mailer's own value: the charset of its messages.
            if (AsciiEqualsIgnoreCase(item.GetName(), kNormalMailerKey.name)) {
                writer.Values(item, {kNormalCharset});
            }
            writer.Empty();
        }
    }

    const std::string replyPath = rootPath + "\\" + kReplyKey;
    writer.Key(replyPath);
    if (const CSettingsKey reply = root.OpenSubKey(kReplyKey, false); reply.IsOpen()) {
        writer.Values(reply, {kAddRe, kRemoveMLTitle, kQuoteHeader, kReplyFrom, kQuoteMark});
        writer.Empty();
        WriteList(writer, reply, replyPath, {kReplyTemplateTitle, kReplyTemplateText});
    }

    const std::string sigPath = rootPath + "\\" + kSignatureKey.name;
    writer.Key(sigPath);
    writer.Empty();
    if (const CSettingsKey sigs = root.OpenSubKey(kSignatureKey.name, false); sigs.IsOpen()) {
        WriteList(writer, sigs, sigPath, {kSignatureEntryTitle, kSignatureEntryText});
    }

    const std::string urlPath = rootPath + "\\" + kUrlKey.name;
    writer.Key(urlPath);
    writer.Empty();
    if (const CSettingsKey urls = root.OpenSubKey(kUrlKey.name, false); urls.IsOpen()) {
        WriteList(writer, urls, urlPath, {kUrlEntryTitle, kUrlEntryUrl});
    }

    return writer.Finish();
}

}  // namespace tessora
