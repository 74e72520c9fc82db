/*
 * Checks the profile readers against real files: the address file list of a mailbox, its accounts,
 * and the signature titles and address pieces of an account or a folder. Fixtures serve where the
 * contents are fixed; a scratch folder serves where a profile must name absolute paths or change
 * during the test. Address books take three steps: the names are read from the profile,
 * ResolveMailerPath turns each into a path on disk, and the tree reader loads that file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core//files/mailer_paths.h"
#include "core/mailers/account_list.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/al_mail_address_file.h"
#include "core/mailers/al_mail_profiles.h"
#include "core/mailers/model_dump.h"
#include "fakes/fake_file_system.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const std::string kData = std::string(TESSORA_TEST_DATA) + "/mailers/";
const std::string kMailbox = kData + "almail32/Mailbox";

// Shift_JIS (iconv -t CP932): 個人, 仕事, 仕事用, 自宅, 会社.
const std::string kPrivate = "\x8C\xC2\x90\x6C";
const std::string kWork = "\x8E\x64\x8E\x96";
const std::string kWorkUse = "\x8E\x64\x8E\x96\x97\x70";
const std::string kHome = "\x8E\xA9\x91\xEE";
const std::string kOffice = "\x89\xEF\x8E\xD0";

// A scratch folder for profile files that must name absolute paths.
class ScratchFolder {
  public:
    // The seed and the test name keep the folders of different tests apart, and leftovers of an
    // earlier run are removed first. current_test_info() is null outside a running test, so create
    // this object only inside a test body.
    ScratchFolder() {
        m_path =
            fs::temp_directory_path() /
            ("tessora_almail_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return, and a second call with the same name replaces
    // the contents. A subfolder in the name must already exist.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(m_path / name, std::ios::binary) << text;
    }

  private:
    fs::path m_path;
};

// "/a/b" written the way Windows settings write it: "\a\b".
std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

TEST(AlMail32FilesTest, MailboxIniListsTheOwnAddressFile) {
    Strings files;
    ASSERT_TRUE(ReadMailboxAddressFiles(testing::DiskFiles(), kMailbox, files));
    ASSERT_EQ(files, Strings{JoinMailerPath(kMailbox, "Address")});

    // On disk the file is "address": it is found in the other letter case.
    AddressTree tree;
    tree.InsertRoot();
    ASSERT_TRUE(ReadAlMailAddressFileIntoTree(testing::DiskFiles(), tree,
                                              ResolveMailerPath(testing::DiskFiles(), files[0])));
    EXPECT_EQ(testing::DumpTree(tree),
              "Root[G:\x89\xC6\x91\xB0[\x95\xEA=mother@example.jp], "
              "\x95\x83=father@example.jp]");
}

TEST(AlMail32FilesTest, OwnFileFirstThenAWindowsStyleName) {
    ScratchFolder mailbox;
    const std::string friends =
        Backslashed(kData + "almail32/friends folder/friends.adr");  // other case on disk
    // "*" stands for the mailbox's own Address file, and the empty pieces from ";;" and the final
    // ";" are dropped, which leaves two names. Section, key and file name are in another letter
    // case on purpose.
    mailbox.Write("MAILBOX.INI", "[property]\r\naddressfile = *;;" + friends + ";\r\n");
    Strings files;
    // The folder is passed with a final backslash, yet the joined name must equal the one built
    // without it.
    ASSERT_TRUE(ReadMailboxAddressFiles(testing::DiskFiles(), mailbox.Path() + "\\", files));
    ASSERT_EQ(files, (Strings{JoinMailerPath(mailbox.Path(), "Address"), friends}));

    AddressTree tree;
    tree.InsertRoot();
    // The own file is listed although it does not exist. Its failed read adds nothing, so the same
    // tree can take the next file.
    EXPECT_FALSE(ReadAlMailAddressFileIntoTree(
        testing::DiskFiles(), tree,
        ResolveMailerPath(testing::DiskFiles(), files[0])));  // no Address
    EXPECT_TRUE(ReadAlMailAddressFileIntoTree(testing::DiskFiles(), tree,
                                              ResolveMailerPath(testing::DiskFiles(), files[1])));
    EXPECT_EQ(testing::DumpTree(tree), "Root[G:Club[Hanako=hanako@example.jp]]");
}

TEST(AlMail32FilesTest, ALongAddressFileValueIsReadWhole) {
    ScratchFolder mailbox;
    std::string value;
    Strings expected;
    for (int i = 0; i < 30; ++i) {
        expected.push_back("C:\\Al-Mail32\\Mailbox\\Books\\address_book_" + std::to_string(i));
        value += expected.back() + ";";
    }
    // Keeps the test meaningful: the 30 names with their semicolons make 1280 characters, far more
    // than a read limited to 255 would return.
    ASSERT_GT(value.size(), 255u);
    mailbox.Write("Mailbox.ini", "[Property]\nAddressFile=" + value + "\n");
    Strings files;
    ASSERT_TRUE(ReadMailboxAddressFiles(testing::DiskFiles(), mailbox.Path(), files));
    EXPECT_EQ(files, expected);
}

TEST(AlMail32FilesTest, MissingOrEmptyValueIsNoBookSeparatorsOnlyABookWithoutFiles) {
    ScratchFolder mailbox;
    // Starts with an old entry to show that the list is emptied even when the call returns false.
    // The result tells a missing or empty value (false) from one made of separators only (true),
    // although both give no names.
    Strings files{"stale"};
    EXPECT_FALSE(
        ReadMailboxAddressFiles(testing::DiskFiles(), mailbox.Path(), files));  // no Mailbox.ini
    EXPECT_TRUE(files.empty());
    mailbox.Write("Mailbox.ini", "[Property]\nAddressFile=\n");
    EXPECT_FALSE(ReadMailboxAddressFiles(testing::DiskFiles(), mailbox.Path(), files));
    EXPECT_TRUE(files.empty());
    mailbox.Write("Mailbox.ini", "[Property]\nAddressFile=;;;\n");
    EXPECT_TRUE(ReadMailboxAddressFiles(testing::DiskFiles(), mailbox.Path(), files))
        << "a book without files";
    EXPECT_TRUE(files.empty());
}

TEST(AlMail32FilesTest, AccountListTitlesAndSelection) {
    const struct {
        const char* selected;
        // The wanted folder is compared exactly, so "account2" does not select Account2. No match,
        // or an empty name, falls back to the first entry.
        int selection;
    } cases[] = {{"Account2", 1}, {"Account1", 0}, {"", 0}, {"account2", 0}, {"Account9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        AccountList list;
        // Hidden and holding an old entry beforehand, so the checks prove that filling shows the
        // list and replaces its contents.
        list.SetShown(false);
        list.Add("stale", "Stale");
        FillAlMail32AccountList(testing::DiskFiles(), list, kMailbox, c.selected);
        EXPECT_TRUE(list.IsShown());
        ASSERT_EQ(list.GetCount(), 2u);
        EXPECT_EQ(list.GetEntries()[0].title, kPrivate);
        EXPECT_EQ(list.GetEntries()[0].folder, "Account1");
        EXPECT_EQ(list.GetEntries()[1].title, kWork);  // ACCOUNT.INI, quoted value
        EXPECT_EQ(list.GetEntries()[1].folder, "Account2");
        EXPECT_EQ(list.GetSelection(), c.selection);
    }
}

TEST(AlMail32FilesTest, AccountListOfAFolderThatCannotBeReadIsEmptyButShown) {
    AccountList list;
    list.Add("stale", "Stale");
    FillAlMail32AccountList(testing::DiskFiles(), list, kData + "no such mailbox", "Account1");
    EXPECT_TRUE(list.IsShown());
    EXPECT_EQ(list.GetCount(), 0u);
    // The fallback to the first entry needs an entry; an empty list keeps -1.
    EXPECT_EQ(list.GetSelection(), -1);
}

// A fresh install has no mailbox folder set. No folder can be made current for "", so the
// list stays empty: the accounts of whatever folder the editor runs in are not the mailbox's.
TEST(AlMail32FilesTest, AccountListOfAnEmptyMailboxFolderIsEmptyButShown) {
    ScratchFolder cwd;
    // A complete account in the current folder: if "" were read as the current folder, the list
    // would show "Stray".
    fs::create_directories(fs::path(cwd.Path()) / "Account1");
    cwd.Write("Account1/Account.ini", "[Property]\r\nTitle=Stray\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(cwd.Path());
    AccountList list;
    list.Add("stale", "Stale");
    FillAlMail32AccountList(testing::DiskFiles(), list, "", "Account1");
    // The current folder belongs to the whole process, so it is restored before any check and
    // before the scratch folder, which Windows would not delete while it is current, is removed.
    fs::current_path(before);
    EXPECT_TRUE(list.IsShown());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetSelection(), -1);
}

TEST(AlMail32FilesTest, SignatureTitlesOfAnAccount) {
    Strings titles;
    ASSERT_TRUE(ReadAlMail32SignatureTitles(testing::DiskFiles(), kMailbox, "Account1", titles));
    EXPECT_EQ(titles, (Strings{kPrivate, "Short"}));
    // The account folder is found in another letter case here, unlike the exact comparison that
    // picks the list selection. The titles replace those of the first call, and the failing call
    // for Account3 empties them.
    ASSERT_TRUE(ReadAlMail32SignatureTitles(testing::DiskFiles(), kMailbox + "\\", "account2",
                                            titles));  // SIGNATURE
    EXPECT_EQ(titles, Strings{kWorkUse});
    EXPECT_FALSE(ReadAlMail32SignatureTitles(testing::DiskFiles(), kMailbox, "Account3", titles));
    EXPECT_TRUE(titles.empty());
}

TEST(AlMail16FilesTest, SignatureSectionsBeginWithSignatureInAnyCase) {
    Strings titles;
    ASSERT_TRUE(ReadAlMail16SignatureTitles(testing::DiskFiles(), kData + "almail16", titles));
    // Signature1 and signature2 count, Sig3 does not; SIGNATUREX counts and has no Title.
    EXPECT_EQ(titles, (Strings{kHome, kOffice, ""}));

    ScratchFolder empty;
    // False means no profile or one without any section. A profile whose sections are not
    // signatures gives true and no titles.
    EXPECT_FALSE(
        ReadAlMail16SignatureTitles(testing::DiskFiles(), empty.Path(), titles));  // no AlMail.prf
    empty.Write("AlMail.prf", "; nothing here\r\n");
    EXPECT_FALSE(ReadAlMail16SignatureTitles(testing::DiskFiles(), empty.Path(), titles));
    empty.Write("AlMail.prf", "[WinMail]\r\nAddressFile=x\r\n");
    EXPECT_TRUE(ReadAlMail16SignatureTitles(testing::DiskFiles(), empty.Path(), titles));
    EXPECT_TRUE(titles.empty());
}

TEST(AlMail16FilesTest, AddressPiecesComeFromWinMail) {
    ScratchFolder folder;
    EXPECT_TRUE(ReadAlMail16AddressPieces(testing::DiskFiles(), folder.Path()).empty());
    folder.Write("almail.PRF", "[winmail]\r\nAddressFile=C:\\My Books\\a.adr  b.adr\r\n");
    // The value is cut at runs of blanks without regard to names that contain one, so "C:\My
    // Books\a.adr" arrives as two pieces. They must keep their order, as joining them back into
    // names depends on it.
    EXPECT_EQ(ReadAlMail16AddressPieces(testing::DiskFiles(), folder.Path()),
              (Strings{"C:\\My", "Books\\a.adr", "b.adr"}));
}

}  // namespace
}  // namespace tessora
