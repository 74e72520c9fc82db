// The adapters' address, signature and account fills against the mailbox and profile fixtures
// (tests/data/mailers) and an in-memory settings store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/mailer_paths.h"
#include "core/mailers/account_list.h"
#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "core/mailers/model_dump.h"
#include "core/mailers/selector_list.h"
#include "core/settings/memory_settings_store.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using testing::DumpMenu;
using testing::DumpTree;

const std::string kData = std::string(TESSORA_TEST_DATA) + "/mailers/";
const std::string kMailbox = kData + "almail32/Mailbox";

// Shift_JIS (iconv -t CP932).
const std::string kFamily = "\x89\xC6\x91\xB0";   // 家族
const std::string kMother = "\x95\xEA";           // 母
const std::string kFather = "\x95\x83";           // 父
const std::string kPrivate = "\x8C\xC2\x90\x6C";  // 個人
const std::string kHome = "\x8E\xA9\x91\xEE";     // 自宅
const std::string kOffice = "\x89\xEF\x8E\xD0";   // 会社
const std::string kNone = "(\x96\xB3\x82\xB5)";   // (無し)
const std::string kNotFound =                     // アドレス帳が見つかりません
    "\x83\x41\x83\x68\x83\x8C\x83\x58\x92\xA0\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82"
    "\xB9\x82\xF1";
const std::string kReview =  // 設定を見直してください
    "\x90\xDD\x92\xE8\x82\xF0\x8C\xA9\x92\xBC\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// The tree dump writes an address as title=address and a group as G:title[children]. The menu dump
// puts #id in place of the address.
const std::string kFamilyTree =
    "G:" + kFamily + "[" + kMother + "=mother@example.jp], " + kFather + "=father@example.jp";

// Gives a fixture path the form that a mailer on Windows writes, so that the fills have to convert
// it back before they can open the file.
std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Gives each test an empty settings store, fake services and a scratch folder on disk for profiles
// that the fixtures do not hold. Unless a test calls OwnBook or OwnSignatures, the store has no
// entries, and fills from that source fail.
class AdapterFillsTest : public ::testing::Test {
  protected:
    AdapterFillsTest() {
        // The test's name makes the folder distinct, so different tests of this fixture running
        // side by side do not remove each other's files.
        m_scratch = fs::temp_directory_path() /
                    ("tessora_fills_" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run skips the destructor, and a profile left over from it would upset a test
        // that expects none.
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
    }
    ~AdapterFillsTest() override { fs::remove_all(m_scratch); }

    std::unique_ptr<CMailer> Make(DWORD kind) {
        return CreateMailer(kind, m_fakes.Bundle(&m_store));
    }
    std::string Scratch() const { return m_scratch.string(); }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps CR LF and LF line ends as given. The temporary stream closes at the
        // end of the statement, so the text is written out before a fill reads it.
        std::ofstream(m_scratch / name, std::ios::binary) << text;
    }
    // Stores one address entry where the adapters look while m_nAddressType is 0, the value a new
    // mailer has.
    void OwnBook() {
        CSettingsKey book =
            CSettingsRootKey(m_store, "Vask", "Tessora").CreateSubKey("AddressBook");
        CSettingsKey entry = book.CreateSubKey("Address0");
        entry.SetString("Title", "Own");
        entry.SetString("Type", "address");
        entry.SetString("Address", "own@example.jp");
    }
    void OwnSignatures() {
        CSettingsKey sigs = CSettingsRootKey(m_store, "Vask", "Tessora").CreateSubKey("Signature");
        sigs.CreateSubKey("Sig0").SetString("Title", "Mine");
    }
    // Fills a fresh menu and dumps it. Ids are handed out from kAddressMenuFirstId in step with
    // the address array, so the address for an id sits at id - kAddressMenuFirstId; after three
    // addresses nextId is three higher. An id spent on a group or a divider would break that.
    std::string Menu(CMailer& mailer, bool* result, Strings* addresses = nullptr) {
        AddressMenu menu;
        Strings array;
        unsigned int nextId = kAddressMenuFirstId;
        *result = mailer.FillAddressMenu(menu, array, nextId);
        EXPECT_EQ(nextId - kAddressMenuFirstId, array.size());
        if (addresses) {
            *addresses = array;
        }
        return DumpMenu(menu);
    }
    std::string MissingMessage(const std::string& profile) const {
        return kNotFound + "\n" + JoinMailerPath(Scratch(), profile) + "\n" + kReview;
    }

    testing::FakeServices m_fakes;
    CMemorySettingsStore m_store;
    fs::path m_scratch;
};

TEST_F(AdapterFillsTest, OwnSourcesForEveryKindWhileTheSettingsSayOwn) {
    OwnBook();
    OwnSignatures();
    for (DWORD kind : {1u, 2u, 3u, 100u}) {
        SCOPED_TRACE(kind);
        auto mailer = Make(kind);
        mailer->m_strAddressPath = kMailbox;  // ignored while AddressType is 0
        AddressTree tree;
        EXPECT_TRUE(mailer->FillAddressTree(tree));
        EXPECT_EQ(DumpTree(tree), "Root[Own=own@example.jp]");
        bool ok = false;
        EXPECT_EQ(Menu(*mailer, &ok), "Own#10000");
        EXPECT_TRUE(ok);
        SelectorList list;
        EXPECT_TRUE(mailer->FillSignatureList(list));
        EXPECT_EQ(list.GetEntries(), (Strings{"Mine", kNone}));
        EXPECT_TRUE(list.IsEnabled());
    }
    EXPECT_TRUE(m_fakes.ui.messages.empty());
}

// The Al-Mail adapters insert the root themselves before the own fill: still one root.
TEST_F(AdapterFillsTest, WithoutOwnBookEveryKindShowsOneRootAndReportsIt) {
    for (DWORD kind : {1u, 2u, 3u, 100u}) {
        SCOPED_TRACE(kind);
        auto mailer = Make(kind);
        AddressTree tree;
        // The result false tells the caller that no book was found. The root is inserted
        // nevertheless, and this source reports nothing to the user.
        EXPECT_FALSE(mailer->FillAddressTree(tree));
        EXPECT_EQ(DumpTree(tree), "Root[]");
        bool ok = true;
        EXPECT_EQ(Menu(*mailer, &ok), "");
        EXPECT_FALSE(ok);
    }
    EXPECT_TRUE(m_fakes.ui.messages.empty());
}

TEST_F(AdapterFillsTest, DenshinAndGeneralMailerIgnoreTheMailerSetting) {
    for (DWORD kind : {3u, 100u}) {
        auto mailer = Make(kind);
        // Type 1 makes kinds 1 and 2 read the mailer's files. These two kinds stay with the
        // settings store, which is empty here, so their fills fail.
        mailer->m_nAddressType = 1;
        mailer->m_nSignatureType = 1;
        AddressTree tree;
        EXPECT_FALSE(mailer->FillAddressTree(tree)) << "no own book";
        EXPECT_EQ(DumpTree(tree), "Root[]");
        SelectorList list;
        EXPECT_FALSE(mailer->FillSignatureList(list));
        EXPECT_FALSE(list.IsEnabled());
        AccountList accounts;
        mailer->FillAddressAccountList(accounts, "");
        EXPECT_FALSE(accounts.IsShown());
    }
}

TEST_F(AdapterFillsTest, AlMail32ReadsTheMailboxAddressFiles) {
    auto mailer = Make(2);
    mailer->m_nAddressType = 1;
    mailer->m_strAddressPath = kMailbox;
    AddressTree tree;
    EXPECT_TRUE(mailer->FillAddressTree(tree));
    EXPECT_EQ(DumpTree(tree), "Root[" + kFamilyTree + "]");

    // "*" first, then a second file given Windows-style in another letter case; the own file
    // of this scratch mailbox is "ADDRESS".
    fs::copy_file(kMailbox + "/address", m_scratch / "ADDRESS");
    // The "*" stands for the mailbox's own address file, the empty item between the two semicolons
    // is skipped, and missing.adr adds nothing without failing the fill. Four items thus give two
    // books.
    Write("Mailbox.ini", "[Property]\r\nAddressFile=*;;" +
                             Backslashed(kData + "almail32/friends folder/Friends.adr") +
                             ";missing.adr\r\n");
    mailer->m_strAddressPath = Scratch();
    AddressTree both;
    EXPECT_TRUE(mailer->FillAddressTree(both));
    EXPECT_EQ(DumpTree(both), "Root[" + kFamilyTree + ", G:Club[Hanako=hanako@example.jp]]");
    bool ok = false;
    // A divider separates the two books in the menu. It takes no id, and neither do the groups, so
    // the ids run on from 10001 to 10002 across it.
    EXPECT_EQ(Menu(*mailer, &ok),
              kFamily + "[" + kMother + "#10000], " + kFather + "#10001, ---, Club[Hanako#10002]");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m_fakes.ui.messages.empty());
}

TEST_F(AdapterFillsTest, AlMail32WithoutAddressFilesAsksForTheSettings) {
    auto mailer = Make(2);
    mailer->m_nAddressType = 1;
    mailer->m_strAddressPath = Scratch();  // no Mailbox.ini at all
    for (const char* ini : {"", "[Property]\nAddressFile=\n"}) {
        SCOPED_TRACE(ini);
        // The first round writes nothing, so the profile is missing; the second has the key with
        // an empty value. The order matters, since the file then stays in the scratch folder.
        if (*ini) {
            Write("Mailbox.ini", ini);
        }
        // Drops the message and the command of the round before, so that the checks below cover
        // one round.
        m_fakes.ui = testing::FakeMailerUi();
        AddressTree tree;
        EXPECT_FALSE(mailer->FillAddressTree(tree));
        EXPECT_EQ(DumpTree(tree), "Root[]");
        EXPECT_EQ(m_fakes.ui.messages, Strings{MissingMessage("Mailbox.ini")});
        EXPECT_EQ(m_fakes.ui.commands, std::vector<int>{32771});

        bool ok = true;
        EXPECT_EQ(Menu(*mailer, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(m_fakes.ui.messages.size(), 1u) << "the menu stays silent";
    }
}

// A list that names files, even none of them, is an address book: only a missing or empty
// AddressFile value asks for the settings.
TEST_F(AdapterFillsTest, AlMail32ListOfOnlySeparatorsIsAnEmptyBook) {
    auto mailer = Make(2);
    mailer->m_nAddressType = 1;
    mailer->m_strAddressPath = Scratch();
    // The value ";;" is not empty, so the list counts as set although its three items name
    // nothing. That is why both fills succeed.
    Write("Mailbox.ini", "[Property]\r\nAddressFile=;;\r\n");
    AddressTree tree;
    EXPECT_TRUE(mailer->FillAddressTree(tree));
    EXPECT_EQ(DumpTree(tree), "Root[]");
    bool ok = false;
    EXPECT_EQ(Menu(*mailer, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m_fakes.ui.messages.empty());
    EXPECT_TRUE(m_fakes.ui.commands.empty());
}

TEST_F(AdapterFillsTest, AlMail32SignaturesOfTheChosenAccount) {
    auto mailer = Make(2);
    mailer->m_nSignatureType = 1;
    mailer->m_strSigPath = kMailbox;
    // For this kind m_strExecPath holds the name of the account folder below m_strSigPath, not a
    // program.
    mailer->m_strExecPath = "Account1";
    SelectorList list;
    // The fill has to replace what is in the list, or the signatures of an account chosen before
    // would stay.
    list.Add("stale");
    EXPECT_TRUE(mailer->FillSignatureList(list));
    EXPECT_EQ(list.GetEntries(), (Strings{kPrivate, "Short", kNone}));
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_TRUE(list.IsEnabled());

    mailer->m_strExecPath = "Account3";  // no such folder
    EXPECT_FALSE(mailer->FillSignatureList(list));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.IsEnabled());
}

TEST_F(AdapterFillsTest, AlMail32AccountListsPreselectTheStoredAccount) {
    auto mailer = Make(2);
    mailer->m_strAddressPath = kMailbox;
    // Accounts for addresses come from m_strAddressPath, those for signatures from m_strSigPath.
    // The scratch folder therefore gives a signature list that is shown but has no entries.
    mailer->m_strSigPath = Scratch();  // no accounts here
    const std::string before = fs::current_path().string();
    AccountList addressAccounts;
    // Hidden first, so that IsShown below proves that the fill itself shows the list.
    addressAccounts.SetShown(false);
    mailer->FillAddressAccountList(addressAccounts, "Account2");
    EXPECT_TRUE(addressAccounts.IsShown());
    ASSERT_EQ(addressAccounts.GetCount(), 2u);
    // The second argument is the stored account folder, and the entry with that folder gets
    // selected.
    EXPECT_EQ(addressAccounts.GetSelectedFolder(), "Account2");
    EXPECT_EQ(addressAccounts.GetEntries()[0].title, kPrivate);

    AccountList sigAccounts;
    mailer->FillSignatureAccountList(sigAccounts, "Account2");
    EXPECT_TRUE(sigAccounts.IsShown());
    EXPECT_EQ(sigAccounts.GetCount(), 0u);
    EXPECT_EQ(fs::current_path().string(), before) << "the current folder stays";

    // Of the four kinds, 2 alone offers accounts here; for the others the fill leaves the list
    // hidden and empty, even with a stored folder.
    for (DWORD kind : {1u, 3u, 100u}) {
        AccountList hidden;
        Make(kind)->FillSignatureAccountList(hidden, "Account1");
        EXPECT_FALSE(hidden.IsShown());
        EXPECT_EQ(hidden.GetCount(), 0u);
    }
}

TEST_F(AdapterFillsTest, AlMail16JoinsNamesWithBlanks) {
    const std::string friends = "Root[Ken=ken@example.jp, G:Work[Boss=boss@example.jp]]";
    // Blanks separate the names but may also be part of one, so pieces are joined until the result
    // is an existing file. In the first row ".../My" is no file, ".../My Books/friends.adr" is
    // one, and second.adr begins a new name. In the last row no joined name exists, so one missing
    // file remains; the fill still succeeds, with an empty tree.
    const struct {
        const char* name;
        std::string list;
        std::string tree;
    } cases[] = {
        {"a folder with a blank, then a second file",
         kData + "almail16/My Books/friends.adr " + kData + "almail16/second.adr", friends},
        {"Windows-style names in other letter cases, runs of blanks",
         Backslashed(kData + "almail16/my books/FRIENDS.ADR") + "   " +
             Backslashed(kData + "ALMAIL16/Second.adr"),
         friends},
        {"a first name that does not exist absorbs the others",
         kData + "almail16/gone.adr " + kData + "almail16/My Books/friends.adr " + kData +
             "almail16/second.adr",
         "Root[]"},
    };
    auto mailer = Make(1);
    mailer->m_nAddressType = 1;
    mailer->m_strAddressPath = Scratch() + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("AlMail.prf", "[WinMail]\r\nAddressFile=" + c.list + "\r\n");
        AddressTree tree;
        EXPECT_TRUE(mailer->FillAddressTree(tree));
        EXPECT_EQ(DumpTree(tree), c.tree);
    }
    EXPECT_TRUE(m_fakes.ui.messages.empty());
}

TEST_F(AdapterFillsTest, AlMail16WithoutAddressFilesAsksForTheSettings) {
    auto mailer = Make(1);
    mailer->m_nAddressType = 1;
    mailer->m_strAddressPath = Scratch();
    Write("AlMail.prf", "[WinMail]\r\nFolder=C:\\ALMAIL\r\n");
    AddressTree tree;
    EXPECT_FALSE(mailer->FillAddressTree(tree));
    EXPECT_EQ(DumpTree(tree), "Root[]");
    bool ok = false;
    EXPECT_EQ(Menu(*mailer, &ok), "");
    EXPECT_TRUE(ok) << "the menu shows an empty address submenu";
    // One message comes from the tree fill and one from the menu fill. Kind 2 differs: its menu
    // fill returns false and shows nothing.
    EXPECT_EQ(m_fakes.ui.messages, Strings(2, MissingMessage("AlMail.prf")));
    EXPECT_EQ(m_fakes.ui.commands, (std::vector<int>{32771, 32771}));
}

TEST_F(AdapterFillsTest, AlMail16SignatureSections) {
    auto mailer = Make(1);
    mailer->m_nSignatureType = 1;
    mailer->m_strSigPath = kData + "almail16";
    SelectorList list;
    EXPECT_TRUE(mailer->FillSignatureList(list));
    // A signature with an empty title still gets its entry, and the "none" entry comes last.
    EXPECT_EQ(list.GetEntries(), (Strings{kHome, kOffice, "", kNone}));
    EXPECT_EQ(list.GetSelectedText(), kHome);
    EXPECT_TRUE(list.IsEnabled());

    mailer->m_strSigPath = Scratch();  // no AlMail.prf
    EXPECT_FALSE(mailer->FillSignatureList(list));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.IsEnabled());
}

}  // namespace
}  // namespace tessora
