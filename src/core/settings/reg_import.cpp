/*
 * Reads a registry script into a list of key entries with their values and applies that list to a
 * settings store. ParseRegistryScript() has DecodeLines() turn the bytes into Shift_JIS lines,
 * then Parser walks them, with KeyLine() opening an entry and ValueLine() adding to the last one.
 * Texts and hex data may run over several lines, so the methods that consume lines share the
 * reading position m_nIndex. ApplyRegistryScript() replays the entries in script order inside one
 * session and commits at the end; a failure on the way rolls the session back.
 */
#include "core/settings/reg_import.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"

namespace tessora {

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
// Levels a key path must begin with. StripProductKeyLevels() takes them off, so paths in the
// parsed script are relative to the product key.
constexpr std::string_view kProductLevels[] = {"HKEY_CURRENT_USER", "Software", kMakerName,
                                               kProductName};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view Trim(std::string_view s) {
    return TrimRight(TrimLeft(s));
}

// 1 to 8 hexadecimal digits, nothing else.
std::optional<DWORD> ParseHex32(std::string_view s) {
    // The limit of eight digits keeps the value within 32 bits. "1f" goes from 0 to 1, then to 1 *
    // 16 + 15 = 31.
    if (s.empty() || s.size() > 8) {
        return std::nullopt;
    }
    DWORD value = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<DWORD>(d);
    }
    return value;
}

// Lowest byte first, as registry DWORD data is laid out: 0x12345678 becomes 78 56 34 12.
std::string DWordBytes(DWORD v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

// The script as Shift_JIS lines (line endings removed).
struct DecodedScript {
    std::vector<std::string> lines;
};

// The first two bytes choose the encoding: FF FE means UTF-16LE, converted line by line; other
// input is taken as Shift_JIS as it stands. Lines that fail to convert are reported and reading
// goes on, so one call lists them all.
bool DecodeLines(std::string_view bytes, const Utf16ToSjisFn& utf16ToSjis, DecodedScript* script,
                 std::vector<RegScriptError>* errors) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (!utf16ToSjis) {
            errors->push_back({1, "UTF-16 scripts cannot be read here"});
            return false;
        }
        bytes.remove_prefix(2);
        std::u16string line;
        bool ok = true;
        auto flush = [&](bool last) {
            if (!line.empty() && line.back() == u'\r') {
                line.pop_back();
            }
            std::string sjis;
            const int number = static_cast<int>(script->lines.size()) + 1;
            if (!utf16ToSjis(line, &sjis)) {
                errors->push_back({number, "holds a character that Shift_JIS cannot represent"});
                ok = false;
            }
            // What follows the final line feed counts as a line only when it holds something. A
            // line that failed to convert is still pushed, which keeps the numbers of later lines
            // right.
            if (!last || !line.empty()) {
                script->lines.push_back(std::move(sjis));
            }
            line.clear();
        };
        // Joins two bytes, the low one first: 41 30 gives 0x3041. A single byte left at the end is
        // not read here but reported after the loop.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto unit =
                static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
            if (unit == u'\n') {
                flush(false);
            } else {
                line += unit;
            }
        }
        if (bytes.size() % 2 != 0) {
            errors->push_back({static_cast<int>(script->lines.size()) + 1,
                               "UTF-16 text ends in the middle of a character"});
            ok = false;
        }
        flush(true);
        return ok;
    }
    std::size_t start = 0;
    // "a\nb\n" gives two lines: after the second line feed `start` equals the size, and the loop
    // ends without an empty third line.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        script->lines.emplace_back(line);
        start = end + 1;
    }
    return true;
}

// Records an error with its line number and goes on with the next unread line, so one run can
// report several; only a bad header stops it. The object keeps references to its inputs and must
// not outlive them.
class Parser {
  public:
    Parser(const DecodedScript& decoded, const Utf16ToSjisFn& utf16ToSjis, RegScript* script,
           std::vector<RegScriptError>* errors)
        : m_lines(decoded.lines),
          m_bUnicode(false),
          m_utf16ToSjis(utf16ToSjis),
          m_script(script),
          m_errors(errors) {}

    void Run() {
        const std::string_view header =
            m_lines.empty() ? std::string_view() : TrimRight(m_lines[0]);
        if (header != kHeader4 && header != kHeader5) {
            Error(1, "not a registry script: the first line must be \"REGEDIT4\" or \"" +
                         std::string(kHeader5) + "\"");
            return;
        }
        // The version 5.00 format keeps the hex forms of texts in UTF-16LE, whatever encoding
        // the file itself was saved in.
        m_bUnicode = header == kHeader5;
        m_nIndex = 1;
        while (m_nIndex < m_lines.size()) {
            // Moved on before the line is handled, because QuotedText() and HexData() take further
            // lines through m_nIndex and this loop has to resume after those.
            const std::size_t index = m_nIndex++;
            const std::string_view text = TrimLeft(m_lines[index]);
            const int number = static_cast<int>(index) + 1;
            if (Trim(text).empty() || text.front() == ';') {
                continue;
            }
            if (text.front() == '[') {
                // Trailing blanks go because the bracket must come last. ValueLine() gets its line
                // with them, since they belong to a quoted text that runs on to the next line.
                KeyLine(TrimRight(text), number);
            } else if (text.front() == '"' || text.front() == '@') {
                ValueLine(text, number);
            } else {
                Error(number, "neither a key line, a value line nor a comment");
            }
        }
    }

  private:
    void Error(int line, std::string message) { m_errors->push_back({line, std::move(message)}); }

    void KeyLine(std::string_view text, int number) {
        // The closing bracket is the last character, found character by character so that a
        // second byte 0x5D of a double-byte name does not count.
        std::size_t close = std::string_view::npos;
        for (std::size_t pos = SjisFind(text, ']'); pos != std::string_view::npos;
             pos = SjisFind(text, ']', pos + 1)) {
            close = pos;
        }
        // Cleared before the checks, so that after an error the values below are dropped instead
        // of landing in the previous key.
        m_bKeyValid = false;
        m_bSawKeyLine = true;
        if (close == std::string_view::npos || close + 1 != text.size()) {
            Error(number, "key line without closing \"]\"");
            return;
        }
        // In "[-A\B]" `close` is 5, so `inner` is "-A\B"; the dash marks the key for deletion and
        // the path left is "A\B".
        std::string_view inner = text.substr(1, close - 1);
        RegScriptKey key;
        key.line = number;
        if (!inner.empty() && inner.front() == '-') {
            key.remove = true;
            inner.remove_prefix(1);
        }
        std::vector<std::string> levels = SplitRegKeyPath(inner);
        for (const std::string& level : levels) {
            if (level.empty()) {
                Error(number, "key path with an empty level");
                return;
            }
        }
        // "[]" and "[-]" give no levels at all, which the loop above lets through.
        if (levels.empty()) {
            Error(number, "key path with an empty level");
            return;
        }
        if (!StripProductKeyLevels(&levels)) {
            Error(number, "key outside HKEY_CURRENT_USER\\Software\\Vask\\Tessora");
            return;
        }
        key.path = std::move(levels);
        m_script->keys.push_back(std::move(key));
        m_bKeyValid = true;
    }

    // Reads a quoted text starting after its opening quote at `pos` of `text`; the closing quote
    // may lie on a later line (the lines are then joined by CR LF). On success `pos` is just past
    // the closing quote and `text` is the line it was found on.
    bool QuotedText(std::string_view& text, std::size_t& pos, int& number, bool mayContinue,
                    std::string* out) {
        while (true) {
            while (pos < text.size()) {
                const char c = text[pos];
                // A double-byte character is copied whole, since its second byte can be 0x5C and
                // would pass for a backslash. A lead byte at the end of the line has no partner
                // and is copied alone further down.
                if (IsSjisLeadByte(static_cast<unsigned char>(c)) && pos + 1 < text.size()) {
                    out->append(text.substr(pos, 2));
                    pos += 2;
                    continue;
                }
                if (c == '"') {
                    ++pos;
                    return true;
                }
                if (c == '\\') {
                    if (pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"')) {
                        *out += text[pos + 1];
                        pos += 2;
                        continue;
                    }
                    // Version 5.00 files as registry editors write them (Wine's among them)
                    // escape the line ends of multi-line texts, and a zero byte.
                    if (m_bUnicode && pos + 1 < text.size()) {
                        // A REGEDIT4 script skips this table, so "\n" in its texts is reported as
                        // an unknown escape.
                        static constexpr std::pair<char, char> kEscapes[] = {
                            {'r', '\r'}, {'n', '\n'}, {'0', '\0'}};
                        const char letter = text[pos + 1];
                        const auto* hit =
                            std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [letter](const auto& e) { return e.first == letter; });
                        if (hit != std::end(kEscapes)) {
                            *out += hit->second;
                            pos += 2;
                            continue;
                        }
                    }
                    if (pos + 1 >= text.size()) {
                        Error(number, "backslash at the end of a quoted text");
                    } else {
                        Error(number, std::string("unknown escape \"\\") + text[pos + 1] +
                                          (m_bUnicode ? "\" (only \\\\, \\\", \\r, \\n and \\0 are allowed)"
                                                      : "\" (only \\\\ and \\\" are allowed)"));
                    }
                    return false;
                }
                *out += c;
                ++pos;
            }
            // Value names pass FALSE for mayContinue and must close on their own line; value data
            // may go on until the script runs out of lines.
            if (!mayContinue || m_nIndex >= m_lines.size()) {
                Error(number, "quoted text without closing quote");
                return false;
            }
            *out += "\r\n";
            text = m_lines[m_nIndex++];
            // After the increment the index equals the one-based number of the line just taken:
            // reading m_lines[4] leaves 5.
            number = static_cast<int>(m_nIndex);
            pos = 0;
        }
    }

    void ValueLine(std::string_view text, int number) {
        RegScriptValue value;
        value.line = number;
        std::size_t pos = 0;
        if (text.front() == '@') {
            // "@" is the key's unnamed default value, so the name stays empty.
            pos = 1;
        } else {
            pos = 1;
            int nameLine = number;
            if (!QuotedText(text, pos, nameLine, false, &value.name)) {
                return;
            }
        }
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        if (pos >= text.size() || text[pos] != '=') {
            Error(number, "value name not followed by \"=\"");
            return;
        }
        ++pos;
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        const std::string_view rest = text.substr(pos);
        bool ok = false;
        int lastLine = number;
        if (!rest.empty() && rest.front() == '"') {
            ok = StringData(text, pos + 1, lastLine, &value);
        } else if (TrimRight(rest) == "-") {
            value.remove = true;
            ok = true;
        } else if (AsciiStartsWithIgnoreCase(rest, "dword:")) {
            // "dword:1f" gives 31, stored as the bytes 1f 00 00 00.
            const auto v = ParseHex32(TrimRight(rest.substr(6)));
            if (!v) {
                Error(number, "dword: needs 1 to 8 hexadecimal digits");
            } else {
                value.type = REG_DWORD;
                value.data = DWordBytes(*v);
                ok = true;
            }
        } else if (AsciiStartsWithIgnoreCase(rest, "hex")) {
            ok = HexData(rest.substr(3), lastLine, &value);
        } else {
            Error(number, "value data is neither a quoted text, dword:, hex: nor -");
        }
        if (!ok) {
            return;
        }
        // Checked only after the data was read, so that its continuation lines are already
        // consumed and are not reported as lines of their own.
        if (!m_bKeyValid) {
            // A value under a broken key line is already reported with that line.
            if (!m_bSawKeyLine) {
                Error(number, "value line before any key line");
            }
            return;
        }
        RegScriptKey& key = m_script->keys.back();
        // To replace a key, a script deletes it in one key line and names it again in a second
        // one, which opens a new entry for the values.
        if (key.remove) {
            Error(number, "value line below a key that is being deleted");
            return;
        }
        key.values.push_back(std::move(value));
    }

    bool StringData(std::string_view text, std::size_t pos, int& number, RegScriptValue* value) {
        const int first = number;
        value->type = REG_SZ;
        if (!QuotedText(text, pos, number, true, &value->data)) {
            return false;
        }
        // Only blanks may follow the closing quote, so a ";" comment there is an error too.
        if (!Trim(text.substr(pos)).empty()) {
            if (number != first) {
                // The text ran on into a line of its own: the quote is missing on `first`.
                Error(first, "quoted text without closing quote (the quote found on line " +
                                 std::to_string(number) + " is followed by more text)");
            } else {
                Error(number, "text after the closing quote");
            }
            return false;
        }
        return true;
    }

    // `rest` follows "hex": either ":" or "(N):", then bytes "xx,xx" with "\" continuations.
    bool HexData(std::string_view rest, int& number, RegScriptValue* value) {
        const int first = number;
        value->type = REG_BINARY;
        // The number is hexadecimal, so "hex(b):" gives type 11. Without brackets the type stays
        // REG_BINARY.
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            const auto type = close == std::string_view::npos
                                  ? std::nullopt
                                  : ParseHex32(rest.substr(1, close - 1));
            if (!type) {
                Error(number, "hex( must hold a hexadecimal type number and \")\"");
                return false;
            }
            value->type = *type;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            Error(number, "hex data needs \":\" after its type");
            return false;
        }
        rest.remove_prefix(1);
        std::string bytes;
        while (true) {
            std::string_view part = Trim(rest);
            const bool continued = !part.empty() && part.back() == '\\';
            if (continued) {
                part.remove_suffix(1);
            }
            std::size_t start = 0;
            // Runs up to and including part.size(), so an empty part or one ending in a comma
            // yields a last empty token. That one is allowed: "01,02,\" can continue, and "hex:"
            // alone gives no bytes. In "01,,02" the empty token ends at a comma and is an error.
            while (start <= part.size()) {
                std::size_t comma = part.find(',', start);
                if (comma == std::string_view::npos) {
                    comma = part.size();
                }
                const std::string_view token = Trim(part.substr(start, comma - start));
                if (!token.empty()) {
                    // One digit is enough, so "5" is the byte 05. Longer tokens are refused here
                    // because ParseHex32() would take up to eight digits.
                    const auto b = token.size() <= 2 ? ParseHex32(token) : std::nullopt;
                    if (!b) {
                        std::string message = "\"";
                        message.append(token).append("\" is not a hexadecimal byte");
                        Error(number, std::move(message));
                        return false;
                    }
                    bytes += static_cast<char>(*b);
                } else if (comma < part.size()) {
                    Error(number, "empty byte between commas");
                    return false;
                }
                start = comma + 1;
            }
            if (!continued) {
                break;
            }
            if (m_nIndex >= m_lines.size()) {
                Error(number, "continuation \"\\\" on the last line");
                return false;
            }
            rest = m_lines[m_nIndex++];
            number = static_cast<int>(m_nIndex);
        }
        const bool text = value->type == REG_SZ || value->type == REG_EXPAND_SZ;
        // Quoted texts are Shift_JIS since DecodeLines(), and this brings the hex form of texts in
        // line with them. Other types, and the bytes of REGEDIT4 scripts, are not converted.
        if (m_bUnicode && (text || value->type == REG_MULTI_SZ)) {
            if (!m_utf16ToSjis) {
                Error(first, "UTF-16 text data cannot be read here");
                return false;
            }
            if (bytes.size() % 2 != 0) {
                Error(first, "UTF-16 text data with an odd number of bytes");
                return false;
            }
            std::u16string units;
            for (std::size_t i = 0; i < bytes.size(); i += 2) {
                units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
            }
            std::string sjis;
            if (!m_utf16ToSjis(units, &sjis)) {
                Error(first, "text data holds a character that Shift_JIS cannot represent");
                return false;
            }
            bytes = std::move(sjis);
        }
        // One terminating zero is taken off, so that the hex form gives the same data as a quoted
        // text: in REGEDIT4, hex(1):41,0d,0a,42,00 becomes A, CR LF, B. REG_MULTI_SZ keeps its
        // zeros, which separate and end its strings.
        if (text && !bytes.empty() && bytes.back() == '\0') {
            bytes.pop_back();
        }
        value->data = std::move(bytes);
        return true;
    }

    // The string views passed between the methods point into these lines, so the lines must not
    // change during Run().
    const std::vector<std::string>& m_lines;
    bool m_bUnicode;  // hex text data is UTF-16LE
    const Utf16ToSjisFn& m_utf16ToSjis;
    RegScript* m_script;
    std::vector<RegScriptError>* m_errors;
    std::size_t m_nIndex = 0;  // next line to read
    bool m_bKeyValid = false;  // the last key line was good
    // Tells a value before any key line, an error of its own, from one below a bad key line.
    bool m_bSawKeyLine = false;
};

// Makes the full path for error messages; an empty `path` names the product key itself.
std::string JoinPath(const std::vector<std::string>& path) {
    std::string out = kRegProductKeyPath;
    for (const std::string& level : path) {
        out += '\\';
        out += level;
    }
    return out;
}

}  // namespace

// "A\B" gives A and B, "A\" gives A and an empty level, and an empty path gives no levels. Empty
// levels are kept for the caller to judge; KeyLine() refuses them.
std::vector<std::string> SplitRegKeyPath(std::string_view path) {
    std::vector<std::string> levels;
    if (path.empty()) {
        return levels;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = SjisFind(path, '\\', start);
        if (sep == std::string_view::npos) {
            levels.emplace_back(path.substr(start));
            return levels;
        }
        levels.emplace_back(path.substr(start, sep - start));
        start = sep + 1;
    }
}

// Compares the leading levels without regard to ASCII case and removes them; on FALSE `levels` is
// unchanged. The product key followed by "Reply" leaves just Reply, the product key alone leaves
// an empty vector, and HKEY_CURRENT_USER\Software is too short and fails.
bool StripProductKeyLevels(std::vector<std::string>* levels) {
    if (levels->size() < std::size(kProductLevels)) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(kProductLevels); ++i) {
        if (!AsciiEqualsIgnoreCase((*levels)[i], kProductLevels[i])) {
            return false;
        }
    }
    levels->erase(levels->begin(), levels->begin() + std::size(kProductLevels));
    return true;
}

// Empties the key but leaves the key itself in place. A failure stops it with part of the contents
// gone, so the caller has to roll back, as ApplyRegistryScript() does.
bool ClearSettingsKey(CSettingsKey& key) {
    while (key.GetSubKeyCount() > 0) {
        // Index 0 is taken each time, since a delete moves the remaining subkeys up. Giving up on
        // a failed delete matters: the count would not drop and the loop would not end.
        const CSettingsKey child = key.OpenSubKeyAt(0);
        if (!child.IsOpen() || !key.DeleteSubKey(child.GetName())) {
            return false;
        }
    }
    for (const SettingsValue& value : key.GetValues()) {
        if (!key.DeleteValue(value.name)) {
            return false;
        }
    }
    return true;
}

// TRUE only when no error was recorded. On FALSE `script` may still hold the entries that could be
// read, so the result has to be checked before applying it.
bool ParseRegistryScript(std::string_view bytes, const Utf16ToSjisFn& utf16ToSjis,
                         RegScript* script, std::vector<RegScriptError>* errors) {
    script->keys.clear();
    errors->clear();
    DecodedScript decoded;
    if (!DecodeLines(bytes, utf16ToSjis, &decoded, errors)) {
        return false;
    }
    Parser(decoded, utf16ToSjis, script, errors).Run();
    return errors->empty();
}

bool ApplyRegistryScript(const RegScript& script, ISettingsStore& store, SystemError* error) {
    const std::shared_ptr<ISettingsSession> session = store.BeginSession();
    if (!session || session->Top() == 0) {
        *error = SystemError{"the settings store cannot be opened", store.LastError()};
        return false;
    }
    // Takes the session's error text before rolling back, then returns FALSE for the caller to
    // pass on. The rollback is essential: a session like the memory store's commits when its last
    // owner lets it go, which would save a half-applied script.
    auto fail = [&](std::string what) {
        *error = SystemError{std::move(what), session->LastError()};
        session->Rollback();
        return false;
    };
    {
        // The enclosing block ends `root` and the keys opened from it before Commit() is called.
        CSettingsRootKey root = OpenProductKey(store);
        if (!root.IsOpen()) {
            return fail("cannot open " + JoinPath({}));
        }
        // Script order matters: a key that is deleted and named again further down ends up with
        // only the later values.
        for (const RegScriptKey& entry : script.keys) {
            const std::string where = "line " + std::to_string(entry.line) + ": ";
            if (entry.remove) {
                if (entry.path.empty()) {
                    // The product key is emptied rather than deleted, so `root` can still be used
                    // for the entries that follow.
                    if (!ClearSettingsKey(root)) {
                        return fail(where + "cannot delete " + JoinPath({}));
                    }
                    continue;
                }
                CSettingsKey parent = root;
                // Walks to the parent of the last level: for the path Mailer\X only Mailer is
                // opened. When a level cannot be opened, the delete is skipped and the entry
                // counts as done.
                for (std::size_t i = 0; i + 1 < entry.path.size() && parent.IsOpen(); ++i) {
                    parent = parent.OpenSubKey(entry.path[i], false);
                }
                if (parent.IsOpen() && !parent.DeleteSubKey(entry.path.back())) {
                    return fail(where + "cannot delete " + JoinPath(entry.path));
                }
                continue;
            }
            // An empty path skips the loop below, and the values go into the product key itself.
            CSettingsKey key = root;
            for (const std::string& level : entry.path) {
                key = key.CreateSubKey(level);
                if (!key.IsOpen()) {
                    return fail(where + "cannot create " + JoinPath(entry.path));
                }
            }
            for (const RegScriptValue& value : entry.values) {
                if (value.remove) {
                    key.DeleteValue(value.name);  // a value that is not there is gone already
                    continue;
                }
                if (!key.SetValue(value.name, value.type, value.data.data(),
                                  static_cast<DWORD>(value.data.size()))) {
                    return fail("line " + std::to_string(value.line) + ": cannot store \"" +
                                value.name + "\" in " + JoinPath(entry.path));
                }
            }
        }
    }
    if (!session->Commit()) {
        *error = SystemError{"cannot save the settings", session->LastError()};
        return false;
    }
    return true;
}

}  // namespace tessora
