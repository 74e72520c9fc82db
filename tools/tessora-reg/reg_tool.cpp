/*
 * Runs one command of the settings tool against the store and returns its exit status. Run picks
 * the command by name and argument count; each command first checks and converts its arguments,
 * then calls Open for the store and a session, and prints its result or one reason for failing.
 * Add and Delete change the store inside that session and end in Commit, or in Rollback when a
 * step fails. Text is Shift_JIS inside the store and in the locale's character set outside, so it
 * is converted on the way in and out. Output and errors go to the two streams given by the caller.
 */
#include "reg_tool.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "core/settings/reg_export.h"
#include "core/settings/reg_import.h"
#include "core/settings/settings_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"
#include "platform/file_names.h"
#include "platform/reg_codec.h"

namespace tessora {

namespace {

// More bad lines than this are summed up in one line, so a wrong file does not flood the screen.
constexpr std::size_t kMaxReportedErrors = 50;

const char kUsage[] =
    "Usage: tessora-reg COMMAND [ARGUMENTS]\n"
    "Reads and writes Tessora's settings store: the file named by TESSORA_SETTINGS, else\n"
    "$XDG_CONFIG_HOME/tessora/settings.db (~/.config/tessora/settings.db).\n"
    "\n"
    "Commands:\n"
    "  export FILE              write every setting as a REGEDIT4 script (Shift_JIS, CR LF);\n"
    "                           FILE \"-\" writes to standard output. An existing FILE is\n"
    "                           replaced only once the new script is whole; the settings\n"
    "                           file and the files beside it are refused\n"
    "  import FILE              read a REGEDIT4 script (Shift_JIS) or a \"Windows Registry\n"
    "                           Editor Version 5.00\" script (UTF-16LE); FILE \"-\" reads "
    "standard\n"
    "                           input. A script with any malformed line, or a key outside\n"
    "                           HKEY_CURRENT_USER\\Software\\Vask\\Tessora, changes nothing:\n"
    "                           every bad line is reported as FILE:LINE: what is wrong\n"
    "  query KEY [VALUE]        print the values of KEY, then its subkeys; or one value\n"
    "  add KEY VALUE TYPE DATA  store a value, creating KEY when missing; TYPE is REG_SZ or\n"
    "                           REG_DWORD (DATA decimal, or hexadecimal with \"0x\")\n"
    "  delete KEY [VALUE]       delete KEY with everything below it, or one value of KEY\n"
    "  check                    read the whole settings file looking for damage (opening\n"
    "                           does so only after a program ended without closing it);\n"
    "                           prints \"no damage found\" or what is wrong\n"
    "  --help                   show this text (also after any command)\n"
    "  --version                show the version\n"
    "\n"
    "KEY is a path below the product key, levels separated by \"\\\" (\"Reply\",\n"
    "\"Mailer\\AlMail32\"; \"\" or \"\\\" is the product key itself), or a full path\n"
    "\"HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\...\". Names ignore letter case. VALUE \"@\" "
    "or\n"
    "\"\" is the key's default value.\n"
    "\n"
    "query prints one line per value, then one per subkey:\n"
    "  NAME<TAB>REG_SZ<TAB>text\n"
    "  NAME<TAB>REG_DWORD<TAB>0x00000064 (100)\n"
    "  NAME<TAB>REG_BINARY<TAB>01,02,ff      (other types likewise, as bytes)\n"
    "  SUBKEY\\\n"
    "The default value is printed with the NAME \"@\". Stored texts are Shift_JIS: they are\n"
    "printed in the locale's character set, and arguments are converted to Shift_JIS.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or store error, 2 usage error.\n";

struct Failure {
    int status;
    std::string message;
};

// Serves a single command. It keeps references to the opener and the file system, so both must
// outlive it; the store and session members stay empty until Open fills them.
class Tool {
  public:
    Tool(const RegToolStoreOpener& openStore, std::string storeName, IFileSystem& files,
         std::FILE* out, std::FILE* err)
        : m_openStore(openStore),
          m_storeName(std::move(storeName)),
          m_files(files),
          m_out(out),
          m_err(err) {}

    // Each command is accepted only with its exact argument count, n being the arguments after the
    // command. Anything that falls through is sorted into a known name with a wrong count or an
    // unknown name.
    int Run(const std::vector<std::string>& args) {
        if (args.empty()) {
            return Usage("no command given");
        }
        const std::string& command = args[0];
        const std::size_t n = args.size() - 1;
        // Tested ahead of the commands, so "delete Reply --help" prints the usage and deletes
        // nothing.
        if (command == "--help" || command == "-h" || command == "help" || AsksForHelp(args)) {
            std::fputs(kUsage, m_out);
            return kRegToolOk;
        }
        if (command == "--version" && n == 0) {
            std::fputs("tessora-reg " TESSORA_VERSION "\n", m_out);
            return kRegToolOk;
        }
        if (command == "export" && n == 1) {
            return Export(args[1]);
        }
        if (command == "import" && n == 1) {
            return Import(args[1]);
        }
        if (command == "query" && (n == 1 || n == 2)) {
            return Query(args[1], n == 2 ? &args[2] : nullptr);
        }
        if (command == "add" && n == 4) {
            return Add(args[1], args[2], args[3], args[4]);
        }
        if (command == "delete" && n >= 1 && n <= 2) {
            return Delete(args[1], n == 2 ? &args[2] : nullptr);
        }
        if (command == "check" && n == 0) {
            return Check();
        }
        // A known name gets here only when its argument count did not fit above.
        if (command == "export" || command == "import" || command == "query" || command == "add" ||
            command == "delete" || command == "check") {
            return Usage("wrong number of arguments for \"" + command + "\"");
        }
        return Usage("unknown command \"" + command + "\"");
    }

  private:
    // "--help" after a command ("export --help") shows the usage instead of being taken as a
    // file or key name; only the DATA of add may be that text.
    static bool AsksForHelp(const std::vector<std::string>& args) {
        for (std::size_t i = 1; i < args.size(); ++i) {
            // Index 4 is DATA: in "add Reply Text REG_SZ --help" the last word is stored as text.
            if (args[i] == "--help" && !(args[0] == "add" && i == 4)) {
                return true;
            }
        }
        return false;
    }

    int Usage(const std::string& why) {
        std::fprintf(m_err, "tessora-reg: %s\nTry \"tessora-reg --help\".\n", why.c_str());
        return kRegToolUsage;
    }

    // Returns the failure status, so a command can report and leave in one statement. Helpers that
    // return no status call it just for the message.
    int Fail(const std::string& message) {
        std::fprintf(m_err, "tessora-reg: %s\n", message.c_str());
        return kRegToolFailed;
    }

    // Opens the store and its session; a store that cannot be used (not a settings store,
    // damaged, unreadable) is reported and left as it is.
    bool Open() {
        m_store = m_openStore();
        if (m_store) {
            m_session = m_store->BeginSession();
        }
        // A missing store, a missing session and a session whose Top() is 0 all count as not
        // usable.
        if (!m_store || !m_session || m_session->Top() == 0) {
            // The store's own reason is preferred, then the session's, then a general phrase, so
            // the message is never empty.
            std::string why = m_store ? m_store->LastError() : std::string();
            if (why.empty() && m_session) {
                why = m_session->LastError();
            }
            if (why.empty()) {
                why = "cannot be opened";
            }
            // The reason may already name the file; the name is put in front only when it does
            // not.
            if (why.find(m_storeName) == std::string::npos) {
                why = m_storeName + ": " + why;
            }
            Fail(why);
            return false;
        }
        return true;
    }

    // Ends the unit of work of Add and Delete. Their exit status is this result, so a change that
    // could not be saved is reported as a failure.
    int Commit() {
        if (!m_session->Commit()) {
            const std::string why = m_session->LastError();
            return Fail(m_storeName + ": the change could not be saved" +
                        (why.empty() ? std::string() : ": " + why));
        }
        return kRegToolOk;
    }

    // KEY as given on the command line, as levels below the product key.
    std::optional<std::vector<std::string>> KeyLevels(const std::string& arg) {
        std::string key;
        // Converted before splitting, because key names are stored in Shift_JIS and the levels are
        // compared with them.
        if (!LocaleToSjis(arg, &key)) {
            Fail("KEY \"" + arg + "\" holds a character that Shift_JIS cannot represent");
            return std::nullopt;
        }
        // The prefix alone decides that the path is a full one. A key below the product key whose
        // own name begins with "HKEY_" can still be reached with a leading backslash, which makes
        // this test fail.
        const bool full = AsciiStartsWithIgnoreCase(key, "HKEY_");
        std::string_view rest = key;
        // Looking at the first byte is enough here. In Shift_JIS the second byte of a character
        // can also be 0x5C, but such a byte never comes first.
        if (!full && !rest.empty() && rest.front() == '\\') {
            rest.remove_prefix(1);
        }
        // "\Mailer\AlMail32\" loses its leading backslash, splits into "Mailer", "AlMail32" and an
        // empty level, and the empty one is dropped below. An empty level anywhere else, as in
        // "Mailer\\AlMail32", is refused.
        std::vector<std::string> levels = SplitRegKeyPath(rest);
        if (!levels.empty() && levels.back().empty()) {
            levels.pop_back();  // one trailing backslash is harmless
        }
        for (const std::string& level : levels) {
            if (level.empty()) {
                Fail("KEY \"" + arg + "\" has an empty level");
                return std::nullopt;
            }
        }
        // Removes the levels down to the product key, so a full path to Reply leaves just "Reply",
        // the same as the short form. A path elsewhere in the registry is refused.
        if (full && !StripProductKeyLevels(&levels)) {
            Fail("KEY \"" + arg + "\" is outside HKEY_CURRENT_USER\\Software\\Vask\\Tessora");
            return std::nullopt;
        }
        return levels;
    }

    // An empty string is a valid answer, the key's default value. No value means that the name
    // could not be converted and the error has already been printed.
    std::optional<std::string> ValueName(const std::string& arg) {
        if (arg == "@") {
            return std::string();
        }
        std::string name;
        if (!LocaleToSjis(arg, &name)) {
            Fail("VALUE \"" + arg + "\" holds a character that Shift_JIS cannot represent");
            return std::nullopt;
        }
        return name;
    }

    // Shows an empty KEY as a backslash, so that a message about the product key does not end in
    // nothing.
    static std::string Describe(const std::string& arg) { return arg.empty() ? "\\" : arg; }

    // The headline converted for the terminal, then the system's reason as it came.
    static std::string Describe(const SystemError& error) {
        std::string message = SjisToLocale(error.m_strText);
        if (!error.m_strOsReason.empty()) {
            message += (message.empty() ? "" : ": ") + error.m_strOsReason;
        }
        return message;
    }

    // Walks down from the product key one level at a time; no levels gives the product key itself.
    // It stops at the first level that does not open and returns that closed key, so callers test
    // IsOpen once. With `create`, missing levels are made on the way, which is why Add rolls back
    // if a later step fails.
    CSettingsKey OpenKey(const std::vector<std::string>& levels, bool create) {
        CSettingsKey key = OpenProductKey(*m_store);
        for (const std::string& level : levels) {
            if (!key.IsOpen()) {
                break;
            }
            key = create ? key.CreateSubKey(level) : key.OpenSubKey(level, false);
        }
        return key;
    }

    int Export(const std::string& file) {
        if (!Open()) {
            return kRegToolFailed;
        }
        if (file != "-") {
            // The script goes through the one export, which refuses the store's own files and
            // leaves an old file whole when the write fails.
            SystemError error;
            if (!ExportSettingsScript(*m_store, m_files, SystemNameToSjis(file), &error)) {
                return Fail(Describe(error));
            }
            return kRegToolOk;
        }
        // The script is built in memory before anything is written, so standard output receives
        // nothing until it is whole.
        std::ostringstream script;
        {
            const CSettingsRootKey root = OpenProductKey(*m_store);
            ExportRegistryScript(root, script);
        }
        const std::string text = script.str();
        // The flush is checked as well, because a buffered write can succeed and the error, such
        // as a full disk, appear only when the buffer is emptied.
        if (std::fwrite(text.data(), 1, text.size(), m_out) != text.size() ||
            std::fflush(m_out) != 0) {
            return Fail("cannot write to standard output: " + std::string(std::strerror(errno)));
        }
        return kRegToolOk;
    }

    int Import(const std::string& file) {
        std::string bytes;
        // Opened in binary because the script may be UTF-16LE or Shift_JIS; the parser needs the
        // bytes as they are. Standard input is borrowed and therefore not closed below.
        std::FILE* f = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
        if (f == nullptr) {
            return Fail(file + ": " + std::strerror(errno));
        }
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, got);
        }
        // Both are saved before fclose, which may change errno and ends the use of the stream.
        const bool readError = std::ferror(f) != 0;
        const int readErrno = errno;
        if (f != stdin) {
            std::fclose(f);
        }
        if (readError) {
            return Fail((file == "-" ? std::string("standard input") : file) +
                        ": cannot read: " + std::strerror(readErrno));
        }
        RegScript script;
        std::vector<RegScriptError> errors;
        // The whole script is parsed before the store is opened, so a malformed one is reported
        // without touching the settings file.
        if (!ParseRegistryScript(bytes, Utf16ToSjis, &script, &errors)) {
            const std::string shown = file == "-" ? "(standard input)" : file;
            for (std::size_t i = 0; i < errors.size() && i < kMaxReportedErrors; ++i) {
                std::fprintf(m_err, "%s:%d: %s\n", shown.c_str(), errors[i].line,
                             SjisToLocale(errors[i].message).c_str());
            }
            // With 53 bad lines, 50 are listed above and this line reports "3 more malformed
            // lines".
            if (errors.size() > kMaxReportedErrors) {
                std::fprintf(m_err, "%s: %zu more malformed lines\n", shown.c_str(),
                             errors.size() - kMaxReportedErrors);
            }
            std::fprintf(m_err, "tessora-reg: %s: nothing imported\n", shown.c_str());
            return kRegToolFailed;
        }
        if (!Open()) {
            return kRegToolFailed;
        }
        SystemError error;
        if (!ApplyRegistryScript(script, *m_store, &error)) {
            return Fail(m_storeName + ": nothing imported: " + Describe(error));
        }
        return kRegToolOk;
    }

    // Prints name, type and data separated by tabs. Texts are shown as text and four-byte DWORDs
    // as numbers; everything else is shown as bytes, including a DWORD of the wrong size, which
    // keeps its type name.
    void PrintValue(const SettingsValue& value) {
        const std::string name = value.name.empty() ? "@" : SjisToLocale(value.name);
        std::string type;
        std::string data;
        if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ)) {
            type = value.type == REG_SZ ? "REG_SZ" : "REG_EXPAND_SZ";
            // Cuts at the first zero byte, so a stored terminator is not printed. Without one,
            // find gives npos and the whole text is kept.
            data = SjisToLocale(value.data.substr(0, value.data.find('\0')));
        } else if (value.type == REG_DWORD && value.data.size() == 4) {
            DWORD v = 0;
            // The number is stored lowest byte first, so it is built from the last byte down: 64
            // 00 00 00 gives 0x64 and prints as "0x00000064 (100)". The cast to unsigned char
            // keeps bytes from 0x80 up from being sign-extended.
            for (int i = 3; i >= 0; --i) {
                v = (v << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
            }
            char text[32];
            std::snprintf(text, sizeof text, "0x%08x (%u)", static_cast<unsigned>(v),
                          static_cast<unsigned>(v));
            type = "REG_DWORD";
            data = text;
        } else {
            switch (value.type) {
                case REG_NONE:
                    type = "REG_NONE";
                    break;
                case REG_BINARY:
                    type = "REG_BINARY";
                    break;
                case REG_DWORD:
                    type = "REG_DWORD";
                    break;
                case REG_MULTI_SZ:
                    type = "REG_MULTI_SZ";
                    break;
                default:
                    // Types without a name here are shown by number, in decimal despite the word:
                    // type 11 prints as "hex(11)".
                    type = "hex(" + std::to_string(value.type) + ")";
                    break;
            }
            // Room for a comma, two digits and the terminating zero.
            char byte[4];
            for (std::size_t i = 0; i < value.data.size(); ++i) {
                std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x",
                              static_cast<unsigned char>(value.data[i]));
                data += byte;
            }
        }
        std::fprintf(m_out, "%s\t%s\t%s\n", name.c_str(), type.c_str(), data.c_str());
    }

    // Prints one value when VALUE is given, otherwise the key's values followed by its subkeys. A
    // missing key or value is a failure, not empty output.
    int Query(const std::string& keyArg, const std::string* valueArg) {
        const auto levels = KeyLevels(keyArg);
        // Without VALUE the name is a filler that lets the shared test below pass; valueArg
        // decides what is printed.
        const auto name = valueArg ? ValueName(*valueArg) : std::optional<std::string>("");
        // The store is opened last, so a bad argument is reported without opening it.
        if (!levels || !name || !Open()) {
            return kRegToolFailed;
        }
        const CSettingsKey key = OpenKey(*levels, false);
        if (!key.IsOpen()) {
            return Fail("no such key: " + Describe(keyArg));
        }
        const std::vector<SettingsValue> values = key.GetValues();
        if (valueArg) {
            for (const SettingsValue& value : values) {
                // Letter case is ignored for ASCII letters. An empty name matches just the default
                // value, whose stored name is empty.
                if (AsciiEqualsIgnoreCase(value.name, *name)) {
                    PrintValue(value);
                    return kRegToolOk;
                }
            }
            return Fail("no value \"" + *valueArg + "\" in " + Describe(keyArg));
        }
        for (const SettingsValue& value : values) {
            PrintValue(value);
        }
        const DWORD count = key.GetSubKeyCount();
        // The trailing backslash tells subkey lines from value lines, which contain tabs.
        for (DWORD i = 0; i < count; ++i) {
            const CSettingsKey child = key.OpenSubKeyAt(i);
            std::fprintf(m_out, "%s\\\n", SjisToLocale(child.GetName()).c_str());
        }
        return kRegToolOk;
    }

    // Checks TYPE, DATA, KEY and VALUE before opening the store, so a bad argument creates no key.
    // A wrong TYPE is a usage error with status 2; bad DATA gives status 1.
    int Add(const std::string& keyArg, const std::string& valueArg, const std::string& typeArg,
            const std::string& dataArg) {
        const bool isDWord = AsciiEqualsIgnoreCase(typeArg, "REG_DWORD");
        if (!isDWord && !AsciiEqualsIgnoreCase(typeArg, "REG_SZ")) {
            return Usage("TYPE must be REG_SZ or REG_DWORD, not \"" + typeArg + "\"");
        }
        std::string data;
        DWORD type = REG_SZ;
        if (isDWord) {
            const auto number = ParseDWord(dataArg);
            if (!number) {
                return Fail("DATA \"" + dataArg +
                            "\" is not a DWORD (0 to 4294967295, or 0x0 to 0xffffffff)");
            }
            type = REG_DWORD;
            // Written lowest byte first, the order PrintValue reads: 258 becomes 02 01 00 00.
            for (int i = 0; i < 4; ++i) {
                data += static_cast<char>((*number >> (8 * i)) & 0xFF);
            }
        } else if (!LocaleToSjis(dataArg, &data)) {
            return Fail("DATA holds a character that Shift_JIS cannot represent");
        }
        const auto levels = KeyLevels(keyArg);
        const auto name = ValueName(valueArg);
        // Both conversions have already run, so a bad KEY and a bad VALUE are each reported in one
        // go.
        if (!levels || !name || !Open()) {
            return kRegToolFailed;
        }
        {
            // The inner block closes the key before Commit runs.
            CSettingsKey key = OpenKey(*levels, true);
            if (!key.IsOpen() ||
                !key.SetValue(*name, type, data.data(), static_cast<DWORD>(data.size()))) {
                // The reason is read before Rollback, which could replace it. The rollback also
                // takes back any levels that OpenKey created on the way.
                const std::string why = m_session->LastError();
                m_session->Rollback();
                return Fail(m_storeName + ": cannot store the value" +
                            (why.empty() ? std::string() : ": " + why));
            }
        }
        return Commit();
    }

    // Accepts digits alone, in decimal or after "0x": a sign, a space or an empty text gives no
    // value. A leading zero does not mean octal, so "010" is 10.
    static std::optional<DWORD> ParseDWord(const std::string& text) {
        if (text.empty()) {
            return std::nullopt;
        }
        // A bare "0x" is too short to count as hexadecimal; it is then read as decimal and refused
        // at the "x".
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const std::string digits = hex ? text.substr(2) : text;
        unsigned long long value = 0;
        for (char c : digits) {
            int d = -1;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            }
            if (d < 0) {
                return std::nullopt;
            }
            // Checking after each digit keeps the value within 32 bits before the next step, so
            // the 64-bit product cannot overflow. For "4294967296" the last step is 429496729 * 10
            // + 6, one above the limit, and it is refused; "4294967295" passes.
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
            if (value > 0xFFFFFFFFull) {
                return std::nullopt;
            }
        }
        return static_cast<DWORD>(value);
    }

    // Deletes one value when VALUE is given, empties the product key when KEY names it, and
    // otherwise removes the key through its parent. A key or value that does not exist is reported
    // before anything is changed.
    int Delete(const std::string& keyArg, const std::string* valueArg) {
        const auto levels = KeyLevels(keyArg);
        const auto name = valueArg ? ValueName(*valueArg) : std::optional<std::string>("");
        if (!levels || !name || !Open()) {
            return kRegToolFailed;
        }
        {
            CSettingsKey key = OpenKey(*levels, false);
            if (!key.IsOpen()) {
                return Fail("no such key: " + Describe(keyArg));
            }
            bool done = false;
            if (valueArg) {
                // Looked up first, so that a missing value gets its own message instead of a
                // general failure to delete.
                bool found = false;
                for (const SettingsValue& value : key.GetValues()) {
                    found = found || AsciiEqualsIgnoreCase(value.name, *name);
                }
                if (!found) {
                    return Fail("no value \"" + *valueArg + "\" in " + Describe(keyArg));
                }
                done = key.DeleteValue(*name);
            } else if (levels->empty()) {
                // The product key is the top of every path accepted here and has no parent to
                // delete it from, so its contents are cleared instead.
                done = ClearSettingsKey(key);
            } else {
                // For "Mailer\AlMail32" the parent levels are "Mailer" and the key deleted from it
                // is "AlMail32". With a single level the list is empty and OpenKey returns the
                // product key.
                std::vector<std::string> parentLevels(levels->begin(), levels->end() - 1);
                done = OpenKey(parentLevels, false).DeleteSubKey(levels->back());
            }
            if (!done) {
                // Read before Rollback, for the same reason as in Add.
                const std::string why = m_session->LastError();
                m_session->Rollback();
                return Fail(m_storeName + ": cannot delete" +
                            (why.empty() ? std::string() : ": " + why));
            }
        }
        return Commit();
    }

    // Goes through Open first, so a store that cannot be used at all is reported in the same words
    // as for the other commands. The integrity check then reads the whole file.
    int Check() {
        if (!Open()) {
            return kRegToolFailed;
        }
        m_session->Rollback();  // the check reads the file as it is, outside a unit of work
        m_session.reset();
        std::string problem;
        if (!m_store->CheckIntegrity(&problem)) {
            return Fail(problem.find(m_storeName) == std::string::npos ? m_storeName + ": " + problem
                                                                         : problem);
        }
        std::fprintf(m_out, "%s: no damage found\n", m_storeName.c_str());
        return kRegToolOk;
    }

    // A reference, not a copy: it is valid because RunRegTool uses the Tool only while its own
    // arguments are alive.
    const RegToolStoreOpener& m_openStore;
    std::string m_storeName;
    IFileSystem& m_files;
    std::FILE* m_out;
    std::FILE* m_err;
    // Declared before the session so that it is destroyed after it.
    std::shared_ptr<ISettingsStore> m_store;
    std::shared_ptr<ISettingsSession> m_session;
};

}  // namespace

int RunRegTool(const std::vector<std::string>& args, const RegToolStoreOpener& openStore,
               const std::string& storeName, IFileSystem& files, std::FILE* out, std::FILE* err) {
    // The Tool is a temporary, so its session and store references are released before the status
    // reaches the caller.
    return Tool(openStore, storeName, files, out, err).Run(args);
}

}  // namespace tessora
