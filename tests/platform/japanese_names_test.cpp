// Folders and files named in Japanese, as the settings hold them (Shift_JIS) and as they lie on
// disk (UTF-8): a general mailer in such a folder gets the message file's name exactly, a
// failure's reason arrives apart from the headline in the locale's language, and an Al-Mail32
// mailbox, its address file and its account folders with Japanese names are read. Also the
// settings export and the temporary message file on the real file system.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/temp_message_file.h"
#include "core/mailers/account_list.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/model_dump.h"
#include "core/settings/settings_export.h"
#include "core/settings/settings_key.h"
#include "platform/adapter_send_support.h"
#include "platform/file_names.h"
#include "platform/sqlite_settings_store.h"

namespace tessora::test {
namespace {

using Argv = std::vector<std::string>;

// Each name in UTF-8 (on disk) and Shift_JIS (iconv -t CP932).
struct Name {
    std::string utf8;
    std::string sjis;
};
// The second character's trail byte, 0x5b, is also ASCII '[', so code that walks these names byte
// by byte could take half a character for a bracket.
const Name kMailerFolder = {"\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xa9",
                            "\x83\x81\x81\x5b\x83\x89"};                         // メーラ
const Name kSendFolder = {"\xe9\x80\x81\xe4\xbf\xa1", "\x91\x97\x90\x4d"};       // 送信
const Name kMessage = {"\xe4\xbb\xb6\xe5\x90\x8d.txt", "\x8c\x8f\x96\xbc.txt"};  // 件名.txt
const Name kMailbox = {"\xe5\x8f\x97\xe4\xbf\xa1\xe7\xae\xb1",
                       "\x8e\xf3\x90\x4d\x94\xa0"};  // 受信箱
const Name kAddressFile = {"\xe4\xbd\x8f\xe6\x89\x80\xe9\x8c\xb2.adr",
                           "\x8f\x5a\x8f\x8a\x98\x5e.adr"};  // 住所録.adr
const Name kAccount = {"Account\xe4\xbb\x95\xe4\xba\x8b",
                       "Account\x8e\x64\x8e\x96"};   // Account仕事
const std::string kFriendSjis = "\x97\x46\x90\x6c";  // 友人

class JapaneseNamesTest : public AdapterSendFixture {
  protected:
    // GTEST_SKIP in the base SetUp leaves only that function, so the state is asked here before
    // going on.
    void SetUp() override {
        AdapterSendFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The locale was already set while the fixture was being built. Should C.UTF-8 be missing,
        // the test fails here and not later with puzzling names.
        ASSERT_TRUE(m_utf8.Ok());
    }
    // Makes the folder by its UTF-8 name and returns that spelling; the Shift_JIS one is put
    // together by the tests. create_directories accepts a folder that exists, so a second call
    // with the same name just returns the path again.
    std::string Folder(const Name& name) {
        const std::string path = m_scratch.File(name.utf8);
        std::filesystem::create_directories(path);
        return path;
    }
    std::string Sjis(const std::string& systemPath) { return SystemNameToSjis(systemPath); }

    CScopedLocale m_utf8{"C.UTF-8"};
};

TEST_F(JapaneseNamesTest, AGeneralMailerInAJapaneseFolderGetsTheMessageFileExactly) {
    // copy_file carries the permission bits over, so the copy can be executed. The program's own
    // path now needs converting too, not just its argument.
    const std::string program = Folder(kMailerFolder) + "/fake_mailer";
    std::filesystem::copy_file(HelperPath("fake_mailer"), program);
    const std::string file = Folder(kSendFolder) + "/" + kMessage.utf8;
    WriteAll(file, "Subject: hi\r\n\r\nbody\r\n");

    auto mailer = Make(100);
    // The Japanese parts come from the byte literals, not from Sjis(), so that an error in the
    // conversion cannot cancel itself out on the way there and back.
    mailer->m_strMailerPath = Sjis(m_scratch.Path()) + "/" + kMailerFolder.sjis + "/fake_mailer";
    const std::string sjisFile =
        Sjis(m_scratch.Path()) + "/" + kSendFolder.sjis + "/" + kMessage.sjis;
    ASSERT_TRUE(mailer->Send(sjisFile)) << mailer->GetLastError();
    EXPECT_EQ(ReadArgv(Record("mailer.argv")), (Argv{program, file}));
    EXPECT_EQ(ReadAll(Record("mailer.file")), "Subject: hi\r\n\r\nbody\r\n");
    EXPECT_TRUE(WaitUntil([&] { return !Exists(file); }, 5000)) << "removed after the hand-over";
}

TEST_F(JapaneseNamesTest, AFileNameInvalidInTheLocaleReachesTheMailerUnchanged) {
    // 0xff and 0xfe occur in no UTF-8 text, so this name has no characters to convert. Sjis() must
    // give a form from which Send gets back the same bytes.
    const std::string file = m_scratch.File("\xff\xfe.txt");
    WriteAll(file, "raw");
    auto mailer = Make(100);
    mailer->m_strMailerPath = HelperPath("fake_mailer");
    mailer->m_bRemoveAfterSend = false;
    ASSERT_TRUE(mailer->Send(Sjis(file))) << mailer->GetLastError();
    EXPECT_EQ(ReadArgv(Record("mailer.argv")), (Argv{HelperPath("fake_mailer"), file}));
    EXPECT_EQ(ReadAll(Record("mailer.file")), "raw");
}

TEST_F(JapaneseNamesTest, AFailureSaysWhyInTheLocalesLanguageApartFromTheHeadline) {
    CScopedLocale japanese("ja_JP.UTF-8");
    if (!japanese.Ok()) {
        GTEST_SKIP() << "ja_JP.UTF-8 is not installed (scripts/deps.sh generates it)";
    }
    const std::string file = Message("tsr30.TMP");
    auto mailer = Make(100);
    mailer->m_strMailerPath = Sjis(m_scratch.Path()) + "/" + kMailerFolder.sjis + "/none";
    EXPECT_FALSE(mailer->Send(Sjis(file)));
    // The first test shows the file removed after a hand-over with the same kind of mailer; when
    // the start fails it must stay, or the message would be lost.
    EXPECT_TRUE(Exists(file));
    const SystemError& error = mailer->GetLastError();
    // The headline: "ﾌﾟﾛｸﾞﾗﾑを起動できません", then the program, in Shift_JIS only.
    EXPECT_EQ(error.m_strText.rfind("\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xf0", 0), 0u) << error;
    EXPECT_NE(error.m_strText.find(mailer->m_strMailerPath), std::string::npos) << error;
    // The reason: glibc's Japanese text for ENOENT, in UTF-8 as the locale has it.
    EXPECT_EQ(error.m_strOsReason,
              "\xe3\x81\x9d\xe3\x81\xae\xe3\x82\x88\xe3\x81\x86\xe3\x81\xaa\xe3\x83\x95\xe3\x82\xa1"
              "\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x84\xe3\x83\x87\xe3\x82\xa3\xe3\x83\xac\xe3\x82\xaf"
              "\xe3\x83\x88\xe3\x83\xaa\xe3\x81\xaf\xe3\x81\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b"
              "\xe3\x82\x93");  // "そのようなファイルやディレクトリはありません"
}

TEST_F(JapaneseNamesTest, AMailerArgumentWithoutASystemSpellingIsRefusedWithoutStarting) {
    auto mailer = Make(100);
    mailer->m_strMailerPath = HelperPath("fake_mailer");
    // "①" is in CP932 (0x8740) but has no spelling in an ASCII-only locale.
    CScopedLocale ascii("C");
    ASSERT_TRUE(ascii.Ok());
    const std::string file = Sjis(m_scratch.Path()) + "/\x87\x40.txt";
    EXPECT_FALSE(mailer->Send(file));
    // The refusal names the file in the caller's own bytes. The reason stays empty, as no system
    // call has failed, and the empty start log shows that the mailer did not run.
    EXPECT_NE(mailer->GetLastError().m_strText.find(file), std::string::npos);
    EXPECT_TRUE(mailer->GetLastError().m_strOsReason.empty());
    EXPECT_EQ(StartLog(), "");
}

TEST_F(JapaneseNamesTest, AnAlMail32MailboxWithJapaneseNamesIsRead) {
    const std::string box = Folder(kMailbox);
    const std::string sjisBox = Sjis(m_scratch.Path()) + "/" + kMailbox.sjis;
    // Mailbox.ini names the address file by its Shift_JIS path, as Al-Mail32 writes it.
    WriteAll(box + "/Mailbox.ini",
             "[Property]\r\nAddressFile=" + sjisBox + "\\" + kAddressFile.sjis + "\r\n");
    WriteAll(box + "/" + kAddressFile.utf8, "GROUP " + kFriendSjis + "\r\nKen: ken@example.jp\r\n");
    std::filesystem::create_directory(box + "/" + kAccount.utf8);
    WriteAll(box + "/" + kAccount.utf8 + "/Account.ini",
             "[Property]\r\nTitle=" + kFriendSjis + "\r\n");
    WriteAll(box + "/" + kAccount.utf8 + "/Signature",
             "{Begin " + kFriendSjis + "}\r\n--\r\n{End}\r\n");

    auto mailer = Make(2);
    mailer->m_strAddressPath = sjisBox;
    mailer->m_strSigPath = sjisBox;
    mailer->m_strExecPath = kAccount.sjis;
    mailer->m_nAddressType = 1;
    mailer->m_nSignatureType = 1;
    AddressTree tree;
    ASSERT_TRUE(mailer->FillAddressTree(tree));
    // The GROUP line opens the group and the address line after it becomes its child, so the dump
    // shows Ken inside it. The group's name keeps its Shift_JIS bytes.
    EXPECT_EQ(testing::DumpTree(tree), "Root[G:" + kFriendSjis + "[Ken=ken@example.jp]]");
    EXPECT_TRUE(m_ui.messages.empty());

    AccountList accounts;
    // The second argument is the account to select. The folder on disk is UTF-8, so it must be
    // turned into Shift_JIS before it can match this name; the title comes from Account.ini and
    // needs no conversion.
    mailer->FillAddressAccountList(accounts, kAccount.sjis);
    ASSERT_EQ(accounts.GetCount(), 1u);
    EXPECT_EQ(accounts.GetEntries()[0].folder, kAccount.sjis);
    EXPECT_EQ(accounts.GetEntries()[0].title, kFriendSjis);
    EXPECT_EQ(accounts.GetSelectedFolder(), kAccount.sjis);
}

// The locale is the first member, so it is in force before the others are built. This fixture has
// no SetUp to check it, so each test asserts m_utf8.Ok() itself.
class StoreFilesTest : public ::testing::Test {
  protected:
    CScopedLocale m_utf8{"C.UTF-8"};
    CScratchFolder m_scratch;
    std::unique_ptr<IFileSystem> m_files = CreateFileSystem();
};

TEST_F(StoreFilesTest, TheExportRefusesTheStoresFilesAndWritesElsewhere) {
    ASSERT_TRUE(m_utf8.Ok());
    const std::string db = m_scratch.File("settings.db");
    CSqliteSettingsStore store(db);
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    OpenProductKey(store)
        .CreateSubKey("AddressBook\\Address0")
        .SetString("Address", "a@example.jp");
    std::filesystem::create_symlink(db, m_scratch.File("store-link"));
    const std::string sjis = SystemNameToSjis(m_scratch.Path());

    // The first four are the database and the side files SQLite keeps next to it; the last two are
    // other ways to write the database's own path.
    for (const std::string& target :
         {sjis + "/settings.db", sjis + "/settings.db-wal", sjis + "/settings.db-shm",
          sjis + "/settings.db-journal", sjis + "/store-link", sjis + "/./settings.db"}) {
        SCOPED_TRACE(target);
        SystemError error;
        EXPECT_FALSE(ExportSettingsScript(store, *m_files, target, &error));
        EXPECT_NE(error.m_strText.find(target), std::string::npos) << error;
    }
    // Writing a new file and renaming it over the target would have replaced the link by a plain
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(m_scratch.File("store-link")));
    // No such file lies there, so its refusal above cannot rest on finding one; it has to go by
    // the name.
    EXPECT_FALSE(std::filesystem::exists(m_scratch.File("settings.db-journal")));
    std::string address;
    OpenProductKey(store)
        .OpenSubKey("AddressBook\\Address0", false)
        .GetString("Address", address, "");
    EXPECT_EQ(address, "a@example.jp") << "the store is untouched";

    // "設定.reg" in a Japanese folder.
    std::filesystem::create_directory(m_scratch.File(kMailbox.utf8));
    const std::string script = sjis + "/" + kMailbox.sjis + "/\x90\xdd\x92\xe8.reg";
    SystemError error;
    ASSERT_TRUE(ExportSettingsScript(store, *m_files, script, &error)) << error;
    const std::string written =
        ReadAll(m_scratch.File(kMailbox.utf8) + "/\xe8\xa8\xad\xe5\xae\x9a.reg");
    EXPECT_EQ(written.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(written.find("a@example.jp"), std::string::npos);
}

TEST_F(StoreFilesTest, ATemporaryMessageFileStepsOverADanglingLinkPlantedAtItsName) {
    ASSERT_TRUE(m_utf8.Ok());
    // An existence check that follows links reports this name as free, and a plain create through
    // it would make "elsewhere".
    std::filesystem::create_symlink(m_scratch.File("elsewhere"), m_scratch.File("tsr5.TMP"));
    const std::string folder = SystemNameToSjis(m_scratch.Path());
    std::string path;
    SystemError error;
    // Counting starts at 5. tsr5.TMP is taken by the link, so the next number is tried and the
    // file becomes tsr6.TMP, reported in Shift_JIS like the folder passed in.
    ASSERT_TRUE(CreateTempMessageFile(*m_files, folder, "message", 5, &path, &error)) << error;
    EXPECT_EQ(path, folder + "/tsr6.TMP");
    EXPECT_EQ(ReadAll(m_scratch.File("tsr6.TMP")), "message");
    EXPECT_FALSE(std::filesystem::exists(m_scratch.File("elsewhere")));
    struct stat st {};
    ASSERT_EQ(::stat(m_scratch.File("tsr6.TMP").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace tessora::test
