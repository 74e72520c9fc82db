#include "core//ini/ini_file.h"
#include "fakes/fake_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessora {
namespace {

using Strings = std::vector<std::string>;

const std::string kData = TESSORA_TEST_DATA "/ini/";

// Expected values follow GetPrivateProfileString as the mailers' files rely on it: names ignore
// letter case, the first occurrence wins, blanks and one pair of quotes go.
TEST(IniFileTest, LooksUpValues) {
    const struct {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"[A]\nk=v\n", "A", "k", "v"},
        {"[A]\r\nk=v\r\n", "A", "k", "v"},                    // CR LF lines
        {"[Prop]\nKey=v", "pROP", "kEY", "v"},                // names ignore case
        {"  [ A B ]  \n  k  =  v w  \n", "A B", "k", "v w"},  // blanks trimmed
        {"[A]\nk=\"  q  \"\n", "A", "k", "  q  "},            // quotes removed, inside kept
        {"[A]\nk='x'\n", "A", "k", "x"},                      // single quotes too
        {"[A]\nk=\"x'\n", "A", "k", "\"x'"},                  // unmatched pair kept
        {"[A]\nk=\"\"x\"\"\n", "A", "k", "\"x\""},            // only one pair removed
        {"[A]\nk=\"\n", "A", "k", "\""},                      // a lone quote is no pair
        {"[A]\nk=1\nk=2\n", "A", "k", "1"},                   // first key wins
        {"[A]\nk=1\n[a]\nk=2\nj=3\n", "a", "k", "1"},         // first section wins ...
        {"[A]\nk=1\n[a]\nj=3\n", "A", "j", "(default)"},      // ... and is the only one searched
        {"[A]\nk=a=b\n", "A", "k", "a=b"},                    // value runs to the line end
        {"[A]\nk=\n", "A", "k", ""},                          // empty value is no default
        {"k=outside\n[A]\n", "", "k", "(default)"},           // before any section: unreadable
        {"[A]\n;k=comment\n", "A", ";k", "(default)"},        // comment lines hold nothing
        {"[A]\nnoequals\n", "A", "noequals", "(default)"},    // neither do lines without "="
        {"[A\nk=v\n", "A", "k", "v"},                         // unclosed section name
        {"[A]junk\nk=v\n", "A", "k", "v"},                    // text after "]" ignored
        {"[A]\nk=v", "B", "k", "(default)"},                  // missing section
        {"", "A", "k", "(default)"},
        // Double-byte names: a second byte 0x5D is no "]", a second byte that looks like a
        // letter is compared exactly.
        {"[x\x83\x5dy]\nk=v\n", "x\x83\x5dy", "k", "v"},
        {"[\x83\x41]\nk=v\n", "\x83\x61", "k", "(default)"},
        {"[A]\n\x83\x41=v\n", "a", "\x83\x41", "v"},
        {"[A]\nk=\x95\x5c\n", "A", "k", "\x95\x5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CIniFile ini;
        ini.Parse(c.text);
        EXPECT_EQ(ini.GetString(c.section, c.key, "(default)"), c.expected);
    }
}

TEST(IniFileTest, ReadsALongValueWhole) {
    std::string value;
    for (int i = 0; i < 100; ++i) {
        value += "C:\\Mail\\Address" + std::to_string(i) + ".adr;";
    }
    ASSERT_GT(value.size(), 1024u);
    CIniFile ini;
    ini.Parse("[Property]\r\nAddressFile=" + value + "\r\n");
    EXPECT_EQ(ini.GetString("Property", "AddressFile"), value);
}

TEST(IniFileTest, ListsSectionNamesOnceInFileOrder) {
    CIniFile ini;
    ini.Parse("[Signature1]\n[WinMail]\n[]\n[signature1]\n[ Sig3 ]\n");
    EXPECT_EQ(ini.GetSectionNames(), (Strings{"Signature1", "WinMail", "Sig3"}));
}

TEST(IniFileTest, ReadsTheMailersFiles) {
    const std::string mailbox = kData + "Mailbox.ini";
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "PROPERTY", "addressfile", "", mailbox),
              "*;Friends.adr");
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "Property", "Title", "", mailbox),
              "  Quoted Title  ");
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "window", "LEFT", "", mailbox), "10");
    EXPECT_EQ(GetPrivateProfileSectionNames(testing::DiskFiles(), mailbox),
              (Strings{"Property", "Window"}));

    const std::string prf = kData + "AlMail.prf";
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "WinMail", "AddressFile", "", prf),
              "C:\\Al Mail\\addr one.adr  friends.adr");
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "Signature1", "Title", "", prf),
              "\x8e\x84\x97\x70");
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "SIGNATURE2", "Title", "", prf),
              "Private");
    EXPECT_EQ(GetPrivateProfileSectionNames(testing::DiskFiles(), prf),
              (Strings{"WinMail", "Signature1", "signature2", "Sig3"}));
}

TEST(IniFileTest, AMissingFileGivesTheDefault) {
    const std::string missing = kData + "no-such.ini";
    CIniFile ini;
    EXPECT_FALSE(ini.Load(testing::DiskFiles(), missing));
    EXPECT_TRUE(ini.GetSectionNames().empty());
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "Property", "Title", "dflt", missing),
              "dflt");
    EXPECT_TRUE(GetPrivateProfileSectionNames(testing::DiskFiles(), missing).empty());
    EXPECT_FALSE(ini.Load(testing::DiskFiles(), kData + "mailbox"));  // a folder is no profile
}

TEST(IniFileTest, ReloadingReplacesTheContent) {
    CIniFile ini;
    ini.Parse("[A]\nk=1\n");
    EXPECT_FALSE(ini.Load(testing::DiskFiles(), kData + "no-such.ini"));
    EXPECT_FALSE(ini.HasKey("A", "k"));
    ASSERT_TRUE(ini.Load(testing::DiskFiles(), kData + "Mailbox.ini"));
    EXPECT_TRUE(ini.HasKey("Property", "AddressFile"));
    EXPECT_FALSE(ini.HasKey("Property", "Missing"));
}

}  // namespace
}  // namespace tessora
