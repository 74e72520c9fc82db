/*
 * Checks how registry script text is parsed and then applied to an in-memory settings store. Most
 * tests build a small script, pass it to ParseRegistryScript, which fills a RegScript or a list of
 * errors with line numbers, and where it succeeds may hand the result to ApplyRegistryScript and
 * read the store back. Byte scripts with the REGEDIT4 header and UTF-16 scripts with the version
 * 5.00 header are both covered, the latter through a small converter defined here. The last test
 * exercises the key path helpers on their own, without a script or a store.
 */
#include "core/settings/reg_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/settings/reg_export.h"
#include "fakes/system_error_print.h"
#include "reg_test_util.h"

namespace tessora {
namespace {

const std::string kRoot = "[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n";

std::string Script(const std::string& body) {
    return "REGEDIT4\r\n\r\n" + body;
}

// Stand-in for the real converter: ASCII, and U+8868 (表) as 95 5C; anything else fails.
bool FakeUtf16ToSjis(std::u16string_view text, std::string* sjis) {
    // The output is emptied first, so a string reused between calls holds just the latest text.
    sjis->clear();
    for (char16_t c : text) {
        if (c < 0x80) {
            *sjis += static_cast<char>(c);
        } else if (c == u'\u8868') {
            *sjis += "\x95\x5c";
        } else {
            // The characters converted so far stay in the output, so a caller must go by the
            // result and not by the string.
            return false;
        }
    }
    return true;
}

// Writes the FF FE byte order mark and then each unit with its low byte first, whatever the byte
// order of the host. U+8868 becomes 68 88.
std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Copies the number as it lies in memory, so on a little-endian host 100 gives the bytes 64 00 00
// 00. The stored data of a DWORD value is compared in this form.
std::string Dword(DWORD v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// Imports `script` into a fresh store and returns the stored value `name` of the product key.
struct Imported {
    // Stays false both when the script is refused and when no stored value has the wanted name.
    bool ok = false;
    DWORD type = 0;
    std::string data;
};
Imported ImportValue(const std::string& line, const std::string& name = "V") {
    auto store = regtest::NewStore();
    RegScript script;
    std::vector<RegScriptError> errors;
    Imported result;
    if (!ParseRegistryScript(Script(kRoot + line + "\r\n"), FakeUtf16ToSjis, &script, &errors)) {
        return result;
    }
    SystemError error;
    // An ASSERT macro returns without a value and so cannot stand in a function that returns a
    // result; EXPECT records the failure and goes on.
    EXPECT_TRUE(ApplyRegistryScript(script, *store, &error)) << error;
    const CSettingsRootKey root(*store, "Vask", "Tessora");
    for (const SettingsValue& value : root.GetValues()) {
        if (value.name == name) {
            result = {true, value.type, value.data};
        }
    }
    return result;
}

TEST(RegImport, ValueLines) {
    struct Case {
        const char* line;
        DWORD type;
        std::string data;
    };
    // The hex rows show which types are treated as text. For hex(1) and hex(2) a closing zero byte
    // is dropped, and a missing one is accepted: 61,62 and 61,62,00 both give "ab". For hex(7) and
    // hex(b) the bytes are kept as they stand, so 61,00,62,00,00 stays five bytes long. Those rows
    // give std::string an explicit length, because a plain literal would end at its first zero.
    const Case cases[] = {
        {"\"V\"=\"text\"", REG_SZ, "text"},
        {"\"V\"=\"\"", REG_SZ, ""},
        {"\"V\"=\".\\\\\"", REG_SZ, ".\\"},
        {"\"V\"=\"\\\"Taro\\\" <t@example.jp>\"", REG_SZ, "\"Taro\" <t@example.jp>"},
        {"\"V\"=\"\x95\x5c\"", REG_SZ, "\x95\x5c"},        // 表: its 0x5C is no escape
        {"\"V\"=\"\x83\x5c\\\\\"", REG_SZ, "\x83\x5c\\"},  // ソ then an escaped backslash
        {"\"V\"=\"a;b\"  ", REG_SZ, "a;b"},                // blanks after the quote
        {"\"V\" = \"x\"", REG_SZ, "x"},
        {"\"V\"=dword:00ffffff", REG_DWORD, Dword(0x00ffffff)},
        {"\"V\"=dword:00000064", REG_DWORD, Dword(100)},
        {"\"V\"=DWORD:A", REG_DWORD, Dword(10)},
        {"\"V\"=dword:FFFFFFFF", REG_DWORD, Dword(0xffffffff)},
        {"\"V\"=hex:01,02,ff", REG_BINARY, "\x01\x02\xff"},
        {"\"V\"=hex:", REG_BINARY, ""},
        {"\"V\"=hex(1):61,0d,0a,62,00", REG_SZ, "a\r\nb"},
        {"\"V\"=hex(1):61,62", REG_SZ, "ab"},
        {"\"V\"=hex(2):25,41,25,00", REG_EXPAND_SZ, "%A%"},
        {"\"V\"=hex(7):61,00,62,00,00", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"\"V\"=hex(b):01,00,00,00,00,00,00,00", 11, std::string("\x01\0\0\0\0\0\0\0", 8)},
        {"\"V\"=hex:01,\\\r\n  02,\\\r\n  03", REG_BINARY, "\x01\x02\x03"},
        {"\"V\"=hex(1):61,\\\r\n    62,00", REG_SZ, "ab"},
        {"\"V\"=\"one\r\ntwo\r\n\"", REG_SZ, "one\r\ntwo\r\n"},  // older exports
        {"\"V\"=\"a\r\n\\\"b\\\"\"", REG_SZ, "a\r\n\"b\""},
    };
    for (const Case& c : cases) {
        const Imported got = ImportValue(c.line);
        EXPECT_TRUE(got.ok) << c.line;
        EXPECT_EQ(got.type, c.type) << c.line;
        EXPECT_EQ(got.data, c.data) << c.line;
    }
    // "@" stands for the default value of a key, which the store holds under an empty name.
    const Imported def = ImportValue("@=\"default\"", "");
    EXPECT_TRUE(def.ok);
    EXPECT_EQ(def.data, "default");
}

TEST(RegImport, KeysDeletionsAndComments) {
    auto store = regtest::NewStore();
    {
        // The inner block closes the root key before the script is applied to the same store.
        CSettingsRootKey root(*store, "Vask", "Tessora");
        root.CreateSubKey("URL\\URL0").SetString("Title", "old");
        root.CreateSubKey("URL\\URL1\\Deep").SetString("X", "x");
        root.CreateSubKey("Reply").SetString("QuoteMark", "#");
        root.CreateSubKey("Reply").SetDWord("AddRe", 0);
    }
    // The deletions include a key and a value that do not exist, which must be no error. The Reply
    // line is spelled in other case than the stored key and must still find it, not create a
    // second one.
    const std::string text = Script(
        "; a comment\r\n"
        "   ; an indented comment\r\n"
        "\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\URL\\URL1]\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Missing\\Key]\r\n"
        "[hkey_current_user\\SOFTWARE\\vask\\tessora\\Reply]\r\n"
        "\"QuoteMark\"=-\r\n"
        "\"NotThere\"=-\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\New\\Level\\Three]\r\n"
        "\t\"A\"=\"1\"\r\n");
    RegScript script;
    std::vector<RegScriptError> errors;
    // A REGEDIT4 script is already in bytes, so no converter is needed.
    ASSERT_TRUE(ParseRegistryScript(text, nullptr, &script, &errors));
    SystemError error;
    ASSERT_TRUE(ApplyRegistryScript(script, *store, &error)) << error;
    // Values are dumped as name, type and hexadecimal bytes, so "1" shows as 31 and "old" as
    // 6f6c64. URL1 is gone together with its subkey Deep, and New and Level were created on the
    // way to Three. Deleting Missing\Key has not left a Missing key behind. The keys are expected
    // in alphabetical order, although URL was created first and New last.
    EXPECT_EQ(regtest::Dump(*store),
              "[]\n"
              "[\\New]\n"
              "[\\New\\Level]\n"
              "[\\New\\Level\\Three]\n"
              "  A 1 31\n"
              "[\\Reply]\n"
              "  AddRe 4 00000000\n"
              "[\\URL]\n"
              "[\\URL\\URL0]\n"
              "  Title 1 6f6c64\n");
}

// Entries take effect in script order: the fixture's values and subkeys go first, then the key
// line that follows makes the product key usable for "A". With the order reversed, "A" would be
// deleted too.
TEST(RegImport, DeletingTheProductKeyEmptiesIt) {
    auto store = regtest::NewStore();
    regtest::FillFixture(*store);
    RegScript script;
    std::vector<RegScriptError> errors;
    ASSERT_TRUE(ParseRegistryScript(
        Script("[-HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n" + kRoot + "\"A\"=dword:1\r\n"),
        nullptr, &script, &errors));
    SystemError error;
    ASSERT_TRUE(ApplyRegistryScript(script, *store, &error)) << error;
    EXPECT_EQ(regtest::Dump(*store), "[]\n  A 4 01000000\n");
}

// Each bad line with the reason it is refused; a script holding it changes nothing.
TEST(RegImport, MalformedLinesChangeNothing) {
    struct Case {
        const char* body;
        bool underKey;  // placed below the product's key line
        int line;
        // A part of the expected message, searched for in it and not compared as a whole.
        const char* reason;
    };
    // In the row with \x81, that byte is the first half of a Shift_JIS character and takes the "]"
    // as its second half, so the line has no closing bracket. In the row that starts with "V= the
    // name runs on to the next quote and becomes V=, after which x stands where "=" is needed.
    // TessoraX is outside because a key level must match in full, not just begin with the
    // product's name.
    const Case cases[] = {
        {"\"V\"=\"x\"\r\n", false, 3, "value line before any key line"},
        {"[HKEY_CURRENT_USER\\Software\\Vask]\r\n", false, 3, "outside"},
        {"[HKEY_LOCAL_MACHINE\\Software\\Vask\\Tessora]\r\n", false, 3, "outside"},
        {"[HKEY_CURRENT_USER\\Software\\Vask\\TessoraX]\r\n", false, 3, "outside"},
        {"[-HKEY_CURRENT_USER\\Software\\Other]\r\n", false, 3, "outside"},
        {"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\A\r\n", false, 3, "closing \"]\""},
        {"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\\x81]\r\n", false, 3, "closing \"]\""},
        {"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\\\A]\r\n", false, 3, "empty level"},
        {"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\]\r\n", false, 3, "empty level"},
        {"V=\"x\"\r\n", true, 4, "neither a key line"},
        {"\"V\"\"x\"\r\n", true, 4, "not followed by \"=\""},
        {"\"V=\"x\"\r\n", true, 4, "not followed by \"=\""},
        {"\"V\"=\"x\r\n", true, 4, "without closing quote"},
        {"\"V\"=\"x\" y\r\n", true, 4, "text after the closing quote"},
        {"\"V\"=\"a\\nb\"\r\n", true, 4, "unknown escape"},
        {"\"V\"=\"a\\\r\n", true, 4, "backslash at the end"},
        {"\"V\"=dword:\r\n", true, 4, "1 to 8 hexadecimal digits"},
        {"\"V\"=dword:123456789\r\n", true, 4, "1 to 8 hexadecimal digits"},
        {"\"V\"=dword:12g4\r\n", true, 4, "1 to 8 hexadecimal digits"},
        {"\"V\"=dword:-1\r\n", true, 4, "1 to 8 hexadecimal digits"},
        {"\"V\"=hex:1,2,xyz\r\n", true, 4, "\"xyz\" is not a hexadecimal byte"},
        {"\"V\"=hex:100\r\n", true, 4, "\"100\" is not a hexadecimal byte"},
        {"\"V\"=hex:01,,02\r\n", true, 4, "empty byte"},
        {"\"V\"=hex(z):00\r\n", true, 4, "hex("},
        {"\"V\"=hex(1:00\r\n", true, 4, "hex("},
        {"\"V\"=hex01\r\n", true, 4, "needs \":\""},
        {"\"V\"=hex:01,\\\r\n  zz\r\n", true, 5, "\"zz\" is not a hexadecimal byte"},
        {"\"V\"=str:abc\r\n", true, 4, "neither a quoted text"},
        {"\"V\"=\r\n", true, 4, "neither a quoted text"},
        {"@\r\n", true, 4, "not followed by \"=\""},
    };
    for (const Case& c : cases) {
        auto store = regtest::NewStore();
        regtest::FillFixture(*store);
        const std::string before = regtest::Dump(*store);
        // Good lines before and after the bad one: the whole script is refused.
        const std::string body = c.body;
        // Rows without a key line above them go first, so that a value line really has no key
        // before it. The others follow the product key, so that the value itself is the only
        // fault.
        const std::string text = c.underKey ? Script(kRoot + body + "\"Later\"=\"x\"\r\n")
                                            : Script(body + kRoot + "\"Later\"=\"x\"\r\n");
        RegScript script;
        std::vector<RegScriptError> errors;
        EXPECT_FALSE(ParseRegistryScript(text, nullptr, &script, &errors)) << c.body;
        // Stops here on an empty list, since the next checks read its first element.
        ASSERT_FALSE(errors.empty()) << c.body;
        EXPECT_EQ(errors[0].line, c.line) << c.body;
        EXPECT_NE(errors[0].message.find(c.reason), std::string::npos)
            << c.body << " -> " << errors[0].message;
        EXPECT_EQ(regtest::Dump(*store), before);
    }
}

TEST(RegImport, ReportsEveryBadLineAndRejectsOtherFiles) {
    RegScript script;
    std::vector<RegScriptError> errors;
    EXPECT_FALSE(ParseRegistryScript(
        Script(kRoot +
               "\"A\"=dword:x\r\n\"B\"=\"ok\"\r\n[HKEY_CLASSES_ROOT\\x]\r\n\"C\"=\"y\"\r\n"),
        nullptr, &script, &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(errors[1].line, 6);  // the value under the refused key is not reported again

    const char* notScripts[] = {"", "REGEDIT5\r\n", "\xEF\xBB\xBFREGEDIT4\r\n", "[x]\r\n",
                                "SQLite format 3\0"};
    for (const char* bytes : notScripts) {
        EXPECT_FALSE(ParseRegistryScript(bytes, nullptr, &script, &errors)) << bytes;
        // The same list held two errors before this loop, so a size of one also shows that each
        // parse starts its error list afresh.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, 1);
        EXPECT_NE(errors[0].message.find("not a registry script"), std::string::npos);
    }
    // The script ends right after the backslash; the error names the line that asked for a
    // continuation, not the one after it.
    EXPECT_FALSE(
        ParseRegistryScript(Script(kRoot + "\"V\"=hex:01,\\\r\n"), nullptr, &script, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_NE(errors[0].message.find("continuation"), std::string::npos);

    // A header alone is an empty, valid script; LF-only line ends are read as well.
    EXPECT_TRUE(ParseRegistryScript("REGEDIT4", nullptr, &script, &errors));
    EXPECT_TRUE(
        ParseRegistryScript("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\n"
                            "\"A\"=\"b\"\n",
                            nullptr, &script, &errors));
    ASSERT_EQ(script.keys.size(), 1u);
    EXPECT_EQ(script.keys[0].values[0].data, "b");
}

// Registry editors' own version 5.00 exports (Wine's regedit /E) escape the line ends of
// multi-line texts and a zero byte; REGEDIT4 files never had those escapes and still refuse them.
TEST(RegImport, Version5EscapesOfLineEndsAndZero) {
    // The doubled backslashes are for C++: the script itself holds a backslash followed by r, n or
    // 0. The real line ends are the single \r\n at the end of each literal.
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Signature\\Sig0]\r\n"
        u"\"Signature\"=\"--\\r\\n\u8868 \\\"x\\\"\\r\\nend\\n\"\r\n"
        u"\"Zero\"=\"a\\0b\"\r\n"
        u"\"Slash\"=\"C:\\\\r\"\r\n";
    RegScript script;
    std::vector<RegScriptError> errors;
    // The message after the macro is evaluated only on failure, so errors[0] is not touched when
    // the list is empty.
    ASSERT_TRUE(ParseRegistryScript(Utf16File(text), FakeUtf16ToSjis, &script, &errors))
        << errors[0].line << ": " << errors[0].message;
    ASSERT_EQ(script.keys.size(), 1u);
    const auto& values = script.keys[0].values;
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].data, "--\r\n\x95\x5c \"x\"\r\nend\n");
    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut to "a".
    EXPECT_EQ(values[1].data, std::string("a\0b", 3));
    EXPECT_EQ(values[2].data, "C:\\r");  // an escaped backslash before "r" is no line end

    // The newer header adds just the escapes for line ends and zero; a tab escape is still
    // unknown.
    EXPECT_FALSE(ParseRegistryScript(
        Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                  u"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n\"A\"=\"a\\tb\"\r\n"),
        FakeUtf16ToSjis, &script, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("unknown escape \"\\t\""), std::string::npos)
        << errors[0].message;
}

TEST(RegImport, Version5UnicodeScripts) {
    // In a version 5.00 script the bytes of hex(1) are UTF-16 with the low byte first: 61,00 is
    // "a", 0d,00,0a,00 a line end, 68,88 is U+8868 and 00,00 the closing zero. They pass through
    // the converter like quoted text, so the stored value is a, CR, LF, 95 5C.
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Formats]\r\n"
        u"\"FaceName\"=\"\u8868\"\r\n"
        u"\"Size\"=dword:0000010e\r\n"
        u"\"Multi\"=hex(1):61,00,0d,00,0a,00,68,88,00,00\r\n"
        u"\"Bin\"=hex:61,00\r\n";
    RegScript script;
    std::vector<RegScriptError> errors;
    ASSERT_TRUE(ParseRegistryScript(Utf16File(text), FakeUtf16ToSjis, &script, &errors))
        << errors[0].line << ": " << errors[0].message;
    ASSERT_EQ(script.keys.size(), 1u);
    const auto& values = script.keys[0].values;
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].data, "\x95\x5c");
    // 0x10e is 256 + 14 = 270.
    EXPECT_EQ(values[1].data, Dword(270));
    EXPECT_EQ(values[2].type, REG_SZ);
    EXPECT_EQ(values[2].data, "a\r\n\x95\x5c");
    EXPECT_EQ(values[3].data, std::string("a\0", 2));  // binary data is not text: unchanged

    // A character without a Shift_JIS form names its line; so does broken UTF-16.
    EXPECT_FALSE(ParseRegistryScript(
        Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                  u"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n\"A\"=\"\u00e9\"\r\n"),
        FakeUtf16ToSjis, &script, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_NE(errors[0].message.find("Shift_JIS"), std::string::npos);

    // The bytes are valid hexadecimal, but they spell U+00E9, which the converter refuses. Text
    // given as hex must fail on its own line just as quoted text does.
    EXPECT_FALSE(ParseRegistryScript(
        Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                  u"[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n\"A\"=hex(1):e9,00,00,00\r\n"),
        FakeUtf16ToSjis, &script, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);

    // One extra byte makes the length odd, so the last UTF-16 unit is only half there.
    EXPECT_FALSE(
        ParseRegistryScript(Utf16File(u"REGEDIT4\r\n") + "x", FakeUtf16ToSjis, &script, &errors));
    // Here the text has to be converted, so passing no converter is a failure, unlike with the
    // byte scripts above.
    EXPECT_FALSE(ParseRegistryScript(Utf16File(u"REGEDIT4\r\n"), nullptr, &script, &errors));
}

}  // namespace
}  // namespace tessora

namespace tessora {
namespace {

TEST(RegKeyPath, SplitsAtBackslashCharactersAndStripsTheProductKey) {
    using Levels = std::vector<std::string>;
    // An empty path has no levels at all, while a doubled or trailing backslash yields an empty
    // level. Keeping that level lets the parser refuse such key lines with "empty level" instead
    // of quietly joining the parts.
    const std::pair<std::string, Levels> splits[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\\B", {"A", "B"}},
        {"A\\\\B", {"A", "", "B"}},
        {"A\\", {"A", ""}},
        {"\x95\x5c\\x", {"\x95\x5c", "x"}},  // the second byte of 表 is no separator
    };
    for (const auto& [path, levels] : splits) {
        EXPECT_EQ(SplitRegKeyPath(path), levels) << path;
    }
    // The four leading levels are matched without regard to case and removed, which leaves the
    // path relative to the product key.
    Levels inside = SplitRegKeyPath("hkey_current_user\\SOFTWARE\\vask\\Tessora\\Reply");
    EXPECT_TRUE(StripProductKeyLevels(&inside));
    EXPECT_EQ(inside, Levels{"Reply"});
    // The product key itself is inside; it leaves an empty list, and the result tells this apart
    // from a path that is outside.
    Levels root = SplitRegKeyPath("HKEY_CURRENT_USER\\Software\\Vask\\Tessora");
    EXPECT_TRUE(StripProductKeyLevels(&root));
    EXPECT_TRUE(root.empty());
    for (const char* outside :
         {"HKEY_CURRENT_USER\\Software\\Vask", "HKEY_LOCAL_MACHINE\\Software\\Vask\\Tessora",
          "HKEY_CURRENT_USER\\Software\\Vask\\TessoraX"}) {
        Levels levels = SplitRegKeyPath(outside);
        const Levels before = levels;
        EXPECT_FALSE(StripProductKeyLevels(&levels)) << outside;
        // A refused path must be left as it was, with no leading level removed although some of
        // them matched.
        EXPECT_EQ(levels, before);
    }
}

}  // namespace
}  // namespace tessora
