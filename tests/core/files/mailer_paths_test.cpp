/*
 * Checks how Windows-style mailer paths become names that the running system can open. Joining
 * turns separators into forward slashes and leaves double-byte characters whole, resolving
 * replaces the parts of a path with the spelling found on disk, and wildcard matching picks the
 * entries of a folder listing. The profile lookups depend on joining and resolving together, since
 * they are given backslashed names in another letter case. The disk tests read a fixture mailbox
 * and write nothing to it.
 */
#include "core//files/mailer_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ini/ini_file.h"
#include "fakes/fake_file_system.h"

namespace tessora {
namespace {

using Strings = std::vector<std::string>;

// The fixture folder holds Windows-style names in odd letter cases: account1/Account.ini,
// ACCOUNT2/ACCOUNT.INI, Account10/account.ini, AccountNotes.txt, Address, Other, "Sub Folder".
const std::string kMailbox = TESSORA_TEST_DATA "/ini/mailbox";

TEST(MailerPathsTest, JoinsWithEitherSeparator) {
    // One separator ends up between folder and name, whether the folder brings none or one of
    // either kind. Backslashes inside the name are converted too, while a "." part is kept.
    const struct {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/mail/box", "Mailbox.ini", "/mail/box/Mailbox.ini"},
        {"/mail/box/", "Mailbox.ini", "/mail/box/Mailbox.ini"},
        {"/mail/box\\", "Mailbox.ini", "/mail/box/Mailbox.ini"},
        {"C:\\Al-Mail\\Box", "Mailbox.ini", "C:/Al-Mail/Box/Mailbox.ini"},
        {"\\\\server\\share", ".\\Account1\\Account.ini", "//server/share/./Account1/Account.ini"},
        {"", "Mailbox.ini", "/Mailbox.ini"},  // nothing configured: the root, as before
        {"/mail/box", "", "/mail/box/"},
        // "表" (0x95 0x5C) and "ソ" (0x83 0x5C) end in a 0x5C byte that is no separator.
        {"/mail/\x95\x5c", "Address", "/mail/\x95\x5c/Address"},
        {"\\\x83\x5c\\", "Address", "/\x83\x5c/Address"},
        // A stray lead byte at the end cannot swallow the separator put after it.
        {"/mail/\x83", "Address", "/mail/\x83/Address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(JoinMailerPath(c.folder, c.name), c.expected);
    }
    EXPECT_TRUE(EndsWithPathSeparator("a\\"));
    EXPECT_TRUE(EndsWithPathSeparator("a/"));
    // 0x95 takes the 0x5C as its second byte, so the last byte alone cannot decide; the byte
    // before it has to be looked at as well.
    EXPECT_FALSE(EndsWithPathSeparator("a\x95\x5c"));
    EXPECT_FALSE(EndsWithPathSeparator(""));
}

TEST(MailerPathsTest, ResolvesNamesInAnotherLetterCase) {
    // A file system that ignores letter case itself (Windows) finds every spelling as it is.
    if (testing::DiskFiles().Exists(kMailbox + "/ADDRESS")) {
        // The expected values below are the spellings on disk, which would not come back where any
        // spelling is found as given.
        GTEST_SKIP() << "this file system ignores letter case";
    }
    // Both the folder and the file part are corrected: ACCOUNT1\ACCOUNT.INI becomes
    // account1/Account.ini. Repeated separators shrink to one, so //ACCOUNT1// gives /account1/.
    const struct {
        std::string wanted;
        std::string expected;
    } cases[] = {
        {kMailbox + "/account1/Account.ini", kMailbox + "/account1/Account.ini"},  // exact
        {kMailbox + "\\ACCOUNT1\\ACCOUNT.INI", kMailbox + "/account1/Account.ini"},
        {kMailbox + "/Account2/Account.ini", kMailbox + "/ACCOUNT2/ACCOUNT.INI"},
        {kMailbox + "/./account10\\ACCOUNT.ini", kMailbox + "/./Account10/account.ini"},
        {kMailbox + "/sub folder/SIGNATURE", kMailbox + "/Sub Folder/Signature"},
        {kMailbox + "/ADDRESS", kMailbox + "/Address"},
        {kMailbox + "/account1/../ACCOUNT2", kMailbox + "/account1/../ACCOUNT2"},
        {kMailbox + "//ACCOUNT1//", kMailbox + "/account1/"},
        // Not there in any case: the native form comes back.
        {kMailbox + "\\Account3\\Account.ini", kMailbox + "/Account3/Account.ini"},
        {kMailbox + "/account1/Account.ini/x", kMailbox + "/account1/Account.ini/x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(ResolveMailerPath(testing::DiskFiles(), c.wanted), c.expected);
    }
}

TEST(MailerPathsTest, ProfileFilesAreFoundInAnyCase) {
    // The joined path still says Account2 where the disk has ACCOUNT2, so the profile functions
    // have to resolve the letter case themselves.
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "Property", "Title", "",
                                      JoinMailerPath(kMailbox, ".\\Account2\\Account.ini")),
              "Work");
    EXPECT_EQ(GetPrivateProfileString(testing::DiskFiles(), "property", "title", "",
                                      JoinMailerPath(kMailbox, "ACCOUNT10\\ACCOUNT.INI")),
              "Ten");
}

TEST(MailerPathsTest, MatchesWildcards) {
    // A "?" takes one character, not one byte, and "*" may take nothing. Bytes 0x41 and 0x61 are
    // equal as the letters A and a, but as second bytes they belong to two different characters.
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Account1", "Account*", true},
        {"ACCOUNT2", "Account*", true},
        {"account", "Account*", true},
        {"Accoun", "Account*", false},
        {"MyAccount", "Account*", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
        {"\x83\x41", "?", true},          // one double-byte character
        {"\x83\x41", "\x83\x61", false},  // its second byte is no letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches);
    }
}

TEST(MailerPathsTest, ListsMatchingEntriesSortedLikeTheOriginal) {
    Strings names;
    SystemError error;
    ASSERT_TRUE(ListFolderEntries(testing::DiskFiles(), kMailbox, "Account*", &names, &error))
        << error;
    // Upper-cased order: "ACCOUNT1" < "ACCOUNT10" < "ACCOUNT2" < "ACCOUNTNOTES.TXT".
    EXPECT_EQ(names, (Strings{"account1", "Account10", "ACCOUNT2", "AccountNotes.txt"}));

    // The folder comes with backslashes, a trailing separator and another letter case, so the
    // listing has to resolve it. Finding no match is still a success, with an empty list.
    ASSERT_TRUE(ListFolderEntries(testing::DiskFiles(), kMailbox + "\\SUB FOLDER\\", "Account*",
                                  &names, &error));
    EXPECT_TRUE(names.empty());

    // A failed listing has to empty the output too, or the caller would go on with the entries of
    // an earlier folder.
    names = {"stale"};
    EXPECT_FALSE(
        ListFolderEntries(testing::DiskFiles(), kMailbox + "/missing", "Account*", &names, &error));
    EXPECT_TRUE(names.empty());
    EXPECT_NE(error.m_strText.find("missing"), std::string::npos);
}

TEST(MailerPathsTest, ListingLeavesTheCurrentFolderAlone) {
    const auto before = std::filesystem::current_path();
    Strings names;
    ASSERT_TRUE(ListFolderEntries(testing::DiskFiles(), kMailbox, "*", &names, nullptr));
    EXPECT_EQ(std::filesystem::current_path(), before);
    // These are the seven names in the fixture note above: "." and ".." are left out, and folders
    // count like files.
    EXPECT_EQ(names.size(), 7u);
}

}  // namespace
}  // namespace tessora
