/*
 * Checks the registry script written from a settings profile, from whole files down to single
 * value lines. Whole scripts are compared with golden files or searched for sections, and
 * RegStringLine and RegDWordLine are tested directly for escaping and number format. The long-text
 * test also feeds its line to the importer's parser, which ties the two formats together. Texts
 * are Shift_JIS bytes, so comparisons are made byte by byte.
 */
#include "core/settings/reg_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/settings/reg_import.h"
#include "reg_test_util.h"

namespace tessora {
namespace {

// Opened in binary mode so that CR LF reaches the comparison unchanged on every platform. A file
// that cannot be opened gives an empty string, which is why the callers assert that the golden
// text is not empty.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(TESSORA_TEST_DATA) + "/reg/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Export(ISettingsStore& store) {
    std::ostringstream out;
    const CSettingsRootKey root(store, "Vask", "Tessora");
    EXPECT_TRUE(ExportRegistryScript(root, out));
    return out.str();
}

// The golden files were written by hand from the script layout (CR LF, seven sections, the
// readers' defaults), not by this exporter.
TEST(RegExport, FreshProfileMatchesGolden) {
    auto store = regtest::NewStore();
    const std::string golden = ReadData("fresh.reg");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Export(*store), golden);

    // A root without handle (the store could not be opened) reads every default as well.
    std::ostringstream out;
    // A default-constructed key has no handle; the script must still be complete and equal to that
    // of an empty store.
    EXPECT_TRUE(ExportRegistryScript(CSettingsKey(), out));
    EXPECT_EQ(out.str(), golden);
}

TEST(RegExport, PopulatedProfileMatchesGolden) {
    auto store = regtest::NewStore();
    regtest::FillFixture(*store);
    const std::string golden = ReadData("populated.reg");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Export(*store), golden);
}

// Only a group below another group gets an empty line after its key line.
TEST(RegExport, InnerGroupKeyLineIsFollowedByAnEmptyLine) {
    auto store = regtest::NewStore();
    regtest::FillFixture(*store);
    const std::string script = Export(*store);
    // Left without the closing bracket so that each check can append its own subkey path.
    const std::string book = "[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\AddressBook";
    EXPECT_NE(script.find(book + "\\Address0]\r\n\"Title\""), std::string::npos);
    EXPECT_NE(script.find(book + "\\Address0\\Address1]\r\n\r\n\"Title\""), std::string::npos);
    EXPECT_NE(script.find(book + "\\Address0\\Address0]\r\n\"Title\""), std::string::npos);
    // A group without members is written like an address, with its (empty) Address line.
    EXPECT_NE(script.find(book + "\\Address1]\r\n\"Title\"=\"\x8b\xf3\"\r\n\"Type\"=\"group\"\r\n"
                                 "\"Address\"=\"\"\r\n\r\n"),
              std::string::npos);
}

TEST(RegExport, ChangesNothingInTheStore) {
    auto store = regtest::NewStore();
    regtest::FillFixture(*store);
    const std::string before = regtest::Dump(*store);
    // The script itself is not needed here; only the dumps before and after count.
    Export(*store);
    EXPECT_EQ(regtest::Dump(*store), before);
}

TEST(RegExport, EveryLineEndsInCrLf) {
    auto store = regtest::NewStore();
    regtest::FillFixture(*store);
    const std::string script = Export(*store);
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\n') {
            // Guards the look at the previous byte, since a script starting with LF has none.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(script[i - 1], '\r') << "bare LF at byte " << i;
        }
        if (script[i] == '\r') {
            // The same guard for the next byte, in case the script ends in a CR.
            ASSERT_LT(i + 1, script.size());
            EXPECT_EQ(script[i + 1], '\n') << "bare CR at byte " << i;
        }
    }
}

TEST(RegExport, ValueLines) {
    struct Case {
        const char* text;
        const char* line;
    };
    // Second bytes 0x5C (表 95 5C, ソ 83 5C) are part of their character and never doubled;
    // a single-byte backslash and double quote are escaped.
    const Case cases[] = {
        {"", "\"V\"=\"\""},
        {".\\", "\"V\"=\".\\\\\""},
        {"C:\\Temp\\x", "\"V\"=\"C:\\\\Temp\\\\x\""},
        {"\"Taro\" <t@example.jp>", "\"V\"=\"\\\"Taro\\\" <t@example.jp>\""},
        {"\x95\x5c", "\"V\"=\"\x95\x5c\""},
        {"\x83\x5c\\", "\"V\"=\"\x83\x5c\\\\\""},
        {"a\x95", "\"V\"=\"a\x95\""},  // a lead byte at the very end is left as it is
        {"a\r\nb", "\"V\"=hex(1):61,0d,0a,62,00"},
        {"\n", "\"V\"=hex(1):0a,00"},
        {"\r", "\"V\"=hex(1):0d,00"},
    };
    for (const Case& c : cases) {
        // Text with a CR or LF cannot stand in a quoted line, so it is written as hex bytes with
        // the terminating zero: "a\r\nb" becomes 61,0d,0a,62,00. Other text stays quoted, and only
        // single-byte backslashes and quotes get a backslash in front.
        EXPECT_EQ(RegStringLine("V", c.text), c.line) << c.text;
    }
    // The number is written as eight lower-case hex digits with leading zeros: 16777215 is
    // 00ffffff and 100 is 00000064.
    EXPECT_EQ(RegDWordLine("BackColor", 16777215), "\"BackColor\"=dword:00ffffff");
    EXPECT_EQ(RegDWordLine("MailerType", 100), "\"MailerType\"=dword:00000064");
    EXPECT_EQ(RegDWordLine("X", 0xDEADBEEF), "\"X\"=dword:deadbeef");
    EXPECT_EQ(RegDWordLine("X", 0), "\"X\"=dword:00000000");
}

TEST(RegExport, LongMultiLineTextWrapsAndReadsBackWhole) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // The line ends force the hex form. Ten lines of 13 bytes and thirty of 14 make 550 bytes,
        // 551 with the terminating zero.
        text += "line " + std::to_string(i) + " \x8e\x52\x93\x63\r\n";
    }
    const std::string line = RegStringLine("Signature", text);
    std::size_t start = 0;
    int lines = 0;
    // Measures each physical line without its CR LF. The last one has no line end, so it runs to
    // the end of the text and the step of two then ends the loop.
    while (start < line.size()) {
        std::size_t end = line.find("\r\n", start);
        if (end == std::string::npos) {
            end = line.size();
        }
        EXPECT_LE(end - start, 80u);
        ++lines;
        start = end + 2;
    }
    // At about three characters per byte the value needs some 1650 characters, so lines of at most
    // 80 must number more than twenty.
    EXPECT_GT(lines, 10);

    // The parser takes whole scripts, so the value line gets a header and a key to belong to.
    const std::string script =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n" + line + "\r\n";
    RegScript parsed;
    std::vector<RegScriptError> errors;
    ASSERT_TRUE(ParseRegistryScript(script, nullptr, &parsed, &errors));
    // The sizes are asserted because the lines below index into both vectors.
    ASSERT_EQ(parsed.keys.size(), 1u);
    ASSERT_EQ(parsed.keys[0].values.size(), 1u);
    EXPECT_EQ(parsed.keys[0].values[0].type, REG_SZ);
    // The data equals the original text, so the continuation lines were joined and the terminating
    // zero was not kept as part of the string.
    EXPECT_EQ(parsed.keys[0].values[0].data, text);
}

TEST(RegExport, DefaultsForMissingValuesInExistingKeys) {
    auto store = regtest::NewStore();
    {
        // These keys exist but hold no values, unlike a fresh profile where the keys are absent
        // too; the defaults must be the same, such as Size 0x10e, which is 270.
        CSettingsRootKey root(*store, "Vask", "Tessora");
        root.CreateSubKey("Formats");
        root.CreateSubKey("Reply");
        root.CreateSubKey("Mailer\\AlMail32");
    }
    const std::string script = Export(*store);
    const char* expected[] = {
        "[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Formats]\r\n"
        "\"Bold\"=dword:00000000\r\n\"Italic\"=dword:00000000\r\n\"FaceName\"=\"System\"\r\n"
        "\"TextColor\"=dword:00000000\r\n\"BackColor\"=dword:00ffffff\r\n"
        "\"Size\"=dword:0000010e\r\n\r\n",
        "[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\AlMail32]\r\n"
        "\"MailerPath\"=\"\"\r\n\"ExecPath\"=\"\"\r\n\"AddressPath\"=\"\"\r\n\"SigPath\"=\"\"\r\n"
        "\"AddressAccount\"=\"\"\r\n\"SigAccount\"=\"\"\r\n\"AddressType\"=dword:00000000\r\n"
        "\"SignatureType\"=dword:00000000\r\n\r\n",
        "[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Reply]\r\n"
        "\"AddRe\"=dword:00000001\r\n\"RemoveMLTitle\"=dword:00000001\r\n"
        "\"QuoteHeader\"=dword:00000000\r\n\"ReplyFrom\"=dword:00000000\r\n"
        "\"QuoteMark\"=\">\"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Signature]\r\n",
    };
    for (const char* part : expected) {
        // The last part runs on into the Signature key line, so it also fixes that QuoteMark ends
        // its section and that Signature follows Reply.
        EXPECT_NE(script.find(part), std::string::npos) << part;
    }
}

TEST(RegExport, PositionAndOtherValuesAreNotWritten) {
    auto store = regtest::NewStore();
    {
        CSettingsRootKey root(*store, "Vask", "Tessora");
        root.CreateSubKey("Position\\Main").SetDWord("Left", 10);
        root.CreateSubKey("Position").SetDWord("SavePosition", 1);
        root.SetString("Unknown", "x");
        // URL0 holds only a value the exporter does not know, so its section appears with an empty
        // Title and URL and without Extra.
        root.CreateSubKey("URL\\URL0").SetString("Extra", "y");
    }
    const std::string script = Export(*store);
    EXPECT_EQ(script.find("Position"), std::string::npos);
    EXPECT_EQ(script.find("Unknown"), std::string::npos);
    EXPECT_EQ(script.find("Extra"), std::string::npos);
    EXPECT_NE(script.find("[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\URL\\URL0]\r\n"
                          "\"Title\"=\"\"\r\n\"URL\"=\"\"\r\n\r\n"),
              std::string::npos);
}

TEST(RegExport, ReportsAFailingStream) {
    auto store = regtest::NewStore();
    std::ostringstream out;
    // The stream is broken before the first byte, so the result has to come from the stream's
    // state and not from reading the store.
    out.setstate(std::ios::badbit);
    const CSettingsRootKey root(*store, "Vask", "Tessora");
    EXPECT_FALSE(ExportRegistryScript(root, out));
}

}  // namespace
}  // namespace tessora
