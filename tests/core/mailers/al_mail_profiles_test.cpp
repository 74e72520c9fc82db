#include "core/mailers/al_mail_profiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessora {
namespace {

using Strings = std::vector<std::string>;

TEST(MailboxAddressFilesTest, SplitsAtSemicolonRuns) {
    const std::string own = "/mail/box/Address";
    const struct {
        const char* value;
        Strings files;
    } cases[] = {
        {"", {}},
        {";;;", {}},
        {"*", {own}},
        {"*;Friends.adr", {own, "Friends.adr"}},
        {";;a.adr;;;b.adr;", {"a.adr", "b.adr"}},
        {" a.adr ; *", {" a.adr ", " *"}},  // pieces are not trimmed: " *" is no "*"
        {"*;*", {own, own}},
        // 表 (95 5C) and 予 (97 5C) before and after a separator: pieces keep whole characters.
        {"\x95\x5C.adr;*;\x97\x5C", {"\x95\x5C.adr", own, "\x97\x5C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SplitMailboxAddressFiles(c.value, own), c.files);
    }
}

TEST(MailboxAddressFilesTest, ALongValueIsSplitWhole) {
    std::string value;
    Strings expected;
    for (int i = 0; i < 40; ++i) {
        expected.push_back("/some/rather/long/folder/file" + std::to_string(i) + ".adr");
        value += expected.back() + ";";
    }
    ASSERT_GT(value.size(), 255u);
    EXPECT_EQ(SplitMailboxAddressFiles(value, "unused"), expected);
}

TEST(AlMail16AddressFilesTest, JoinsNamesThatContainBlanks) {
    const struct {
        const char* name;
        const char* value;
        std::set<std::string> existing;
        Strings attempts;
    } cases[] = {
        {"plain names", "a.adr  b.adr", {"a.adr", "b.adr"}, {"a.adr", "b.adr"}},
        {"a folder with a blank",
         "C:\\My Folder\\a.adr b.adr",
         {"C:\\My Folder\\a.adr", "b.adr"},
         {"C:\\My", "C:\\My Folder\\a.adr", "b.adr"}},
        {"a first name that does not exist absorbs the rest",
         "gone.adr a.adr b.adr",
         {"a.adr", "b.adr"},
         {"gone.adr", "gone.adr a.adr", "gone.adr a.adr b.adr"}},
        {"empty", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Strings attempts;
        ReadJoinedAddressFiles(SplitAlMail16AddressFiles(c.value), [&](const std::string& name) {
            attempts.push_back(name);
            return c.existing.count(name) > 0;
        });
        EXPECT_EQ(attempts, c.attempts);
    }
}

TEST(SignatureTitlesTest, BeginLinesNameTheSignatures) {
    // 仕事 in Shift_JIS (iconv -t CP932).
    const std::string work = "\x8E\x64\x8E\x96";
    const struct {
        std::string text;
        Strings titles;
    } cases[] = {
        {"{Begin A}\r\nline 1\r\n{End}\r\n{Begin B}\r\nline 2\r\n", {"A", "B"}},
        {"{Begin " + work + "}\n--\n", {work}},
        {"{Begin " + work + "\n", {"\x8E\x64"}},  // the last character goes, both its bytes
        {"{Begin}\n{Begin\n{Begin X}", {"", "", "X"}},
        // Without the blank the seventh character is a kanji: the title starts a whole
        // character later, never inside one (仕 of 仕事 is skipped, 事 is kept).
        {"{Begin" + work + "}\n", {"\x8E\x96"}},
        {"{begin A}\n {Begin B}\nBegin C\n", {}},  // exact, case-sensitive, at the line start
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSignatureTitles(c.text), c.titles);
    }
}

TEST(AlMail16SignatureSectionTest, NameBeginsWithSignatureInAnyCase) {
    EXPECT_TRUE(IsAlMail16SignatureSection("Signature1"));
    EXPECT_TRUE(IsAlMail16SignatureSection("signature2"));
    EXPECT_TRUE(IsAlMail16SignatureSection("SIGNATURE"));
    EXPECT_FALSE(IsAlMail16SignatureSection("Sig3"));
    EXPECT_FALSE(IsAlMail16SignatureSection("Signatur"));
    EXPECT_FALSE(IsAlMail16SignatureSection("WinMail"));
}

}  // namespace
}  // namespace tessora
