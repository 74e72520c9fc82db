#include "platform/sqlite_settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/settings/settings_key_suite.h"
#include "platform/settings_location.h"

namespace tessora {
namespace testing_store {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tessora-store-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string File(const char* name) const { return (fs::path(m_path) / name).string(); }

  private:
    std::string m_path;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each store made by the factory lives in a fresh file.
std::shared_ptr<ISettingsStore> MakeFileStore() {
    static TempFolder folder;
    static int n = 0;
    const std::string name = std::string("s").append(std::to_string(n++));
    return std::make_shared<CSqliteSettingsStore>(folder.File(name.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SettingsKeyTest,
                         ::testing::Values(StoreFactory{"Sqlite", MakeFileStore}), FactoryName);

TEST(SqliteSettingsStore, KeepsSettingsAcrossOpens) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    {
        CSqliteSettingsStore store(path);
        ASSERT_TRUE(store.IsUsable()) << store.LastError();
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.SetDWord(kMailerType.name, 100);
        CSettingsKey book = root.RecreateSubKey(kAddressBookKey.name);
        for (int i = 0; i < 12; ++i) {
            CSettingsKey entry = book.CreateSubKey(EntryKeyName(kAddressBookKey, i));
            entry.SetString(kAddressEntryTitle.name, std::string("T").append(std::to_string(i)));
        }
        book.CreateSubKey("Address3\\Address0").SetString(kAddressEntryType.name, "address");
    }
    CSqliteSettingsStore store(path);
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    CSettingsRootKey root(store, "VASK", "tessora");
    EXPECT_EQ(ReadSetting(root, kMailerType), 100u);
    const CSettingsKey book = root.OpenSubKey("addressbook", false);
    ASSERT_EQ(book.GetSubKeyCount(), 12u);
    EXPECT_EQ(book.OpenSubKeyAt(2).GetName(), "Address10");
    EXPECT_EQ(ReadSetting(book.OpenSubKeyAt(2), kAddressEntryTitle), "T10");
    EXPECT_EQ(ReadSetting(book.OpenSubKey("Address3\\Address0", false), kAddressEntryType),
              "address");
    EXPECT_TRUE(store.LastError().empty());
}

// A list read from the file, walked while values of several entries are read in turn and
// entries are deleted and added: every key object keeps reading its own key.
TEST(SqliteSettingsStore, WalkReadsTheRightKeyWhileTheListChanges) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    {
        CSqliteSettingsStore store(path);
        CSettingsRootKey root(store, kMakerName, kProductName);
        CSettingsKey book = root.RecreateSubKey(kAddressBookKey.name);
        for (int i = 0; i < 4; ++i) {
            book.CreateSubKey(EntryKeyName(kAddressBookKey, i))
                .SetString(kAddressEntryTitle.name, std::string("T").append(std::to_string(i)));
        }
    }
    CSqliteSettingsStore store(path);
    CSettingsRootKey root(store, kMakerName, kProductName);
    CSettingsKey book = root.OpenSubKey(kAddressBookKey.name, false);
    ASSERT_EQ(book.GetSubKeyCount(), 4u);
    const CSettingsKey a = book.OpenSubKeyAt(0), b = book.OpenSubKeyAt(1), c = book.OpenSubKeyAt(2);
    for (int round = 0; round < 2; ++round) {  // three keys in turn, more than are remembered
        EXPECT_EQ(ReadSetting(a, kAddressEntryTitle), "T0");
        EXPECT_EQ(ReadSetting(b, kAddressEntryTitle), "T1");
        EXPECT_EQ(ReadSetting(c, kAddressEntryTitle), "T2");
    }
    ASSERT_TRUE(book.DeleteSubKey("Address1"));
    std::string title;  // a deleted key reads as missing, also when it was just read
    EXPECT_FALSE(b.GetString(kAddressEntryTitle.name, title, "gone"));
    EXPECT_EQ(title, "gone");
    book.CreateSubKey("Address9").SetString(kAddressEntryTitle.name, "T9");
    ASSERT_EQ(book.GetSubKeyCount(), 4u);
    const char* names[] = {"Address0", "Address2", "Address3", "Address9"};
    const char* titles[] = {"T0", "T2", "T3", "T9"};
    for (DWORD i = 0; i < 4; ++i) {
        const CSettingsKey entry = book.OpenSubKeyAt(i);
        EXPECT_EQ(entry.GetName(), names[i]);
        EXPECT_EQ(ReadSetting(entry, kAddressEntryTitle), titles[i]);
        EXPECT_EQ(ReadSetting(c, kAddressEntryTitle), "T2");
    }
    EXPECT_FALSE(book.OpenSubKeyAt(4).IsOpen());
}

// Rows in the file, read with plain SQL: what a deleted tree leaves behind must be nothing.
std::int64_t RowCount(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM keys", -1, &stmt, nullptr);
    const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

TEST(SqliteSettingsStore, DeletedTreesLeaveNoRowsAcrossUnitsOfWork) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    CSqliteSettingsStore store(path);
    // Top, Software, Vask, Tessora.
    { CSettingsRootKey root(store, kMakerName, kProductName); }
    const std::int64_t base = RowCount(path);
    EXPECT_EQ(base, 4);
    // Groups within groups, built over several units of work, some levels added to keys that
    // were stored as leaves before.
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.CreateSubKey("AddressBook\\Address0");
        root.CreateSubKey("AddressBook\\Address1");
    }
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.CreateSubKey("AddressBook\\Address0\\Address0\\Address0");
        root.CreateSubKey("AddressBook\\Address1\\Address0");
    }
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        CSettingsKey inner = root.OpenSubKey("AddressBook\\Address0\\Address0", false);
        inner.CreateSubKey("Address1\\Address0");
        EXPECT_TRUE(inner.DeleteSubKey("Address0"));
        root.CreateSubKey("AddressBook\\Address1\\Address0\\Address0");
    }
    EXPECT_EQ(RowCount(path), base + 8);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        EXPECT_TRUE(root.DeleteSubKey("addressbook"));
        // Made and deleted again within one unit of work.
        root.CreateSubKey("URL\\URL0\\X");
        EXPECT_TRUE(root.DeleteSubKey("URL"));
    }
    EXPECT_EQ(RowCount(path), base);
    EXPECT_TRUE(store.LastError().empty()) << store.LastError();
}

TEST(SqliteSettingsStore, ForeignOrDamagedFilesAreLeftUnchanged) {
    TempFolder folder;
    // A database of another program.
    const std::string foreign = folder.File("foreign.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // One of ours with a page overwritten in the middle.
    const std::string damaged = folder.File("damaged.db");
    {
        CSqliteSettingsStore store(damaged);
        CSettingsRootKey root(store, kMakerName, kProductName);
        CSettingsKey book = root.CreateSubKey("AddressBook");
        for (int i = 0; i < 400; ++i) {
            book.CreateSubKey(EntryKeyName(kAddressBookKey, i))
                .SetString(kAddressEntryAddress.name, std::string(200, 'a'));
        }
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(damaged.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        std::string bytes = ReadAll(damaged);
        ASSERT_GT(bytes.size(), 40000u);
        for (std::size_t i = 8192; i < 8192 + 3000; ++i) {
            bytes[i] = static_cast<char>(i * 7);
        }
        WriteAll(damaged, bytes);
    }
    // Another program's database in WAL mode with changes not yet moved into the file itself:
    // closing a connection that could write would move them.
    const std::string foreignWal = folder.File("foreign-wal.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreignWal.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE t(x); INSERT INTO t VALUES(1);",
                     nullptr, nullptr, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        ASSERT_GT(fs::file_size(foreignWal + "-wal"), 0u);
    }
    const std::string text = folder.File("notes.txt");
    WriteAll(text, "MailerType=2\r\n");
    const std::string newer = folder.File("newer.db");
    {
        CSqliteSettingsStore store(newer);
        ASSERT_TRUE(store.IsUsable());
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    for (const std::string& path : {foreign, foreignWal, damaged, text, newer, folder.File("")}) {
        SCOPED_TRACE(path);
        const std::string before = fs::is_regular_file(path) ? ReadAll(path) : std::string();
        {
            CSqliteSettingsStore store(path);
            EXPECT_FALSE(store.IsUsable());
            EXPECT_NE(store.LastError().find(path), std::string::npos) << store.LastError();
            CSettingsRootKey root(store, kMakerName, kProductName);
            EXPECT_FALSE(root.IsOpen());
            EXPECT_EQ(ReadSetting(root, kMailerType), 2u);
            EXPECT_FALSE(root.SetDWord(kMailerType.name, 3));
        }
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(ReadAll(path), before);
        }
    }
}

TEST(SqliteSettingsStore, MissingOrEmptyFileBecomesAStore) {
    TempFolder folder;
    const std::string empty = folder.File("empty.db");
    WriteAll(empty, "");
    for (const std::string& path : {empty, folder.File("new.db")}) {
        CSqliteSettingsStore store(path);
        EXPECT_TRUE(store.IsUsable()) << store.LastError();
        CSettingsRootKey root(store, kMakerName, kProductName);
        EXPECT_TRUE(root.SetDWord(kMailerType.name, 1));
    }
}

TEST(SqliteSettingsStore, BusyStoreGivesASessionWithoutTop) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    CSqliteSettingsStore store(path, 100);
    ASSERT_TRUE(store.IsUsable());
    // Another connection holds the write lock, as another editor's open root key would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        EXPECT_FALSE(root.IsOpen());
        EXPECT_NE(store.LastError().find("in use"), std::string::npos) << store.LastError();
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    CSettingsRootKey root(store, kMakerName, kProductName);
    EXPECT_TRUE(root.SetDWord(kMailerType.name, 1));
}

TEST(SqliteSettingsStore, DamagedValuesAreReportedAndNothingIsWritten) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    {
        CSqliteSettingsStore store(path);
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.CreateSubKey("Reply").SetString(kQuoteMark.name, "|");
        root.SetDWord(kMailerType.name, 3);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE keys SET vals = x'ff0000' WHERE name = CAST('Reply' AS BLOB)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    CSqliteSettingsStore store(path);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.SetDWord(kKanjiCode.name, 1);
        EXPECT_EQ(ReadSetting(root.OpenSubKey("Reply", false), kQuoteMark), ">");
        EXPECT_NE(store.LastError().find("damaged"), std::string::npos) << store.LastError();
    }
    CSettingsRootKey root(store, kMakerName, kProductName);
    EXPECT_EQ(ReadSetting(root, kMailerType), 3u);
    EXPECT_EQ(ReadSetting(root, kKanjiCode), 0u);  // the damaged unit of work was not committed
}

TEST(SqliteSettingsStore, FailedCommitIsReportedAndChangesNothing) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    {
        CSqliteSettingsStore store(path);
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.CreateSubKey("URL\\URL0").SetString(kUrlEntryUrl.name, "http://old.example/");
    }
    // Stands in for a full disk: every new key row is refused when the work is written out.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON keys "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    CSqliteSettingsStore store(path);
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        CSettingsKey list = root.RecreateSubKey(kUrlKey.name);
        list.CreateSubKey("URL0").SetString(kUrlEntryUrl.name, "http://new.example/");
        EXPECT_TRUE(store.LastError().empty());
    }
    EXPECT_NE(store.LastError().find("disk full"), std::string::npos) << store.LastError();
    CSettingsRootKey root(store, kMakerName, kProductName);
    EXPECT_EQ(ReadSetting(root.OpenSubKey("URL\\URL0", false), kUrlEntryUrl),
              "http://old.example/");
}

TEST(SettingsLocation, EnvironmentChoosesTheFile) {
    struct Case {
        const char* settings;
        const char* config;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/x/s.db", "/cfg", "/home/u", "/tmp/x/s.db"},
        {"", "/cfg", "/home/u", "/cfg/tessora/settings.db"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/tessora/settings.db"},
        {nullptr, "relative", "/home/u", "/home/u/.config/tessora/settings.db"},
    };
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    const std::string saved[3] = {getenv("TESSORA_SETTINGS") ? getenv("TESSORA_SETTINGS") : "",
                                  getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "",
                                  getenv("HOME") ? getenv("HOME") : ""};
    for (const Case& c : cases) {
        set("TESSORA_SETTINGS", c.settings);
        set("XDG_CONFIG_HOME", c.config);
        set("HOME", c.home);
        EXPECT_EQ(SettingsFilePath(), c.expected);
    }
    set("TESSORA_SETTINGS", saved[0].empty() ? nullptr : saved[0].c_str());
    set("XDG_CONFIG_HOME", saved[1].empty() ? nullptr : saved[1].c_str());
    set("HOME", saved[2].empty() ? nullptr : saved[2].c_str());
}

TEST(SettingsLocation, OpeningCreatesTheFolder) {
    TempFolder folder;
    const std::string path = folder.File("a/b/settings.db");
    ::setenv("TESSORA_SETTINGS", path.c_str(), 1);
    {
        std::shared_ptr<ISettingsStore> store = OpenUserSettingsStore();
        CSettingsRootKey root(*store, kMakerName, kProductName);
        EXPECT_TRUE(root.SetDWord(kKanjiCode.name, 1)) << store->LastError();
    }
    ::unsetenv("TESSORA_SETTINGS");
    EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
}  // namespace testing_store
}  // namespace tessora
