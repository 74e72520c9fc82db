/*
 * Runs the SQLite-backed settings store against real files in temporary folders. A store object
 * opens one file; a root key made on it spans one unit of work, whose changes reach the file when
 * that root key is destroyed, so the inner braces in the tests decide what is committed and when
 * the file is closed. Plain sqlite3 connections play other programs, inspect rows or plant damage
 * between two opens. The last tests check how environment variables choose the file and that its
 * folder is created.
 */
#include "platform/sqlite_settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/settings/settings_key_suite.h"
#include "platform/settings_location.h"
#include "platform/test_support.h"

namespace tessora {
namespace testing_store {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class TempFolder {
  public:
    // mkdtemp replaces the X characters in place, so it needs the mutable buffer of pattern, which
    // then holds the real path. When it fails, m_path stays empty and the destructor has nothing
    // to remove.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tessora-store-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        // The error_code form reports a failed removal through ec instead of throwing out of a
        // destructor. A folder that cannot be deleted is therefore left behind without a message.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // An empty name gives the folder itself with a trailing separator, which one test uses as a
    // path that is no regular file.
    std::string File(const char* name) const { return (fs::path(m_path) / name).string(); }

  private:
    std::string m_path;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a store can open it. Existing content is truncated, and empty bytes still create
    // a file of length zero.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each store made by the factory lives in a fresh file.
std::shared_ptr<ISettingsStore> MakeFileStore() {
    // Static, because the stores handed out outlive this call: the folder is made on the first
    // call and removed when the process ends. The files in it are named s0, s1 and so on.
    static TempFolder folder;
    static int n = 0;
    const std::string name = std::string("s").append(std::to_string(n++));
    return std::make_shared<CSqliteSettingsStore>(folder.File(name.c_str()));
}

// Runs the SettingsKeyTest cases with this factory, so the SQLite store has to pass the same suite
// as other stores given to it.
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
        // Twelve entries bring in numbers of two digits, where order by name and order by number
        // differ.
        for (int i = 0; i < 12; ++i) {
            CSettingsKey entry = book.CreateSubKey(EntryKeyName(kAddressBookKey, i));
            entry.SetString(kAddressEntryTitle.name, std::string("T").append(std::to_string(i)));
        }
        // A key nested one level deeper. It must not show up in the count of the address book,
        // which takes in direct children only.
        book.CreateSubKey("Address3\\Address0").SetString(kAddressEntryType.name, "address");
    }
    // The first store is closed by now, so everything read from here on comes from the file.
    CSqliteSettingsStore store(path);
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    // Maker, product and, below, the address book are spelled in another case than when they were
    // written: lookup of key names ignores case.
    CSettingsRootKey root(store, "VASK", "tessora");
    EXPECT_EQ(ReadSetting(root, kMailerType), 100u);
    const CSettingsKey book = root.OpenSubKey("addressbook", false);
    ASSERT_EQ(book.GetSubKeyCount(), 12u);
    // Children are ordered by name as text: Address0, Address1, Address10, Address11, Address2 and
    // so on. Index 2 is therefore Address10, with the title T10.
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
    // These three objects are held across the deletion and insertion below. They stand for a key,
    // not for a position in the list.
    const CSettingsKey a = book.OpenSubKeyAt(0), b = book.OpenSubKeyAt(1), c = book.OpenSubKeyAt(2);
    for (int round = 0; round < 2; ++round) {  // three keys in turn, more than are remembered
        EXPECT_EQ(ReadSetting(a, kAddressEntryTitle), "T0");
        EXPECT_EQ(ReadSetting(b, kAddressEntryTitle), "T1");
        EXPECT_EQ(ReadSetting(c, kAddressEntryTitle), "T2");
    }
    ASSERT_TRUE(book.DeleteSubKey("Address1"));
    std::string title;  // a deleted key reads as missing, also when it was just read
    // GetString returns false for a missing value but still fills title, with the given default.
    EXPECT_FALSE(b.GetString(kAddressEntryTitle.name, title, "gone"));
    EXPECT_EQ(title, "gone");
    book.CreateSubKey("Address9").SetString(kAddressEntryTitle.name, "T9");
    // Four entries less Address1 plus Address9 is four again. An equal count says nothing about
    // the content, so the loop below compares names and titles.
    ASSERT_EQ(book.GetSubKeyCount(), 4u);
    const char* names[] = {"Address0", "Address2", "Address3", "Address9"};
    const char* titles[] = {"T0", "T2", "T3", "T9"};
    for (DWORD i = 0; i < 4; ++i) {
        const CSettingsKey entry = book.OpenSubKeyAt(i);
        EXPECT_EQ(entry.GetName(), names[i]);
        EXPECT_EQ(ReadSetting(entry, kAddressEntryTitle), titles[i]);
        // c was opened at index 2 as Address2, which has moved to index 1 since Address1 was
        // deleted. It still has to read T2 after each other entry has been read.
        EXPECT_EQ(ReadSetting(c, kAddressEntryTitle), "T2");
    }
    // One past the last index gives a key that is not open, rather than an error.
    EXPECT_FALSE(book.OpenSubKeyAt(4).IsOpen());
}

// Rows in the file, read with plain SQL: what a deleted tree leaves behind must be nothing.
std::int64_t RowCount(const std::string& path) {
    // A connection of its own sees committed rows only, so the count shows what earlier units of
    // work really stored, even while the store under test is still open.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM keys", -1, &stmt, nullptr);
    // If the statement could not be prepared, stmt is null, the step does not return a row and the
    // result is -1, which no expected count can equal.
    const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

TEST(SqliteSettingsStore, DeletedTreesLeaveNoRowsAcrossUnitsOfWork) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    // This one store stays open for the whole test, so anything it remembers between units of work
    // has to agree with the file.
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
        // The level opened here was first stored by the previous unit. The new branch and the
        // deletion below it happen in one unit, so rows are added and removed under the same
        // parent.
        CSettingsKey inner = root.OpenSubKey("AddressBook\\Address0\\Address0", false);
        inner.CreateSubKey("Address1\\Address0");
        EXPECT_TRUE(inner.DeleteSubKey("Address0"));
        root.CreateSubKey("AddressBook\\Address1\\Address0\\Address0");
    }
    // The first unit adds AddressBook and its two entries, 3 rows. The second adds two levels
    // under Address0 and one under Address1, making 6. The third adds two, deletes one and adds
    // one more, making 8.
    EXPECT_EQ(RowCount(path), base + 8);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        // One call on the top of the tree has to take all 8 rows with it, including levels that
        // this unit of work never opened.
        EXPECT_TRUE(root.DeleteSubKey("addressbook"));
        // Made and deleted again within one unit of work.
        root.CreateSubKey("URL\\URL0\\X");
        EXPECT_TRUE(root.DeleteSubKey("URL"));
    }
    // Back to the 4 rows of the path to the product's key. The URL tree existed only inside its
    // unit of work, so it leaves no rows either.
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
        // A valid SQLite database whose only table is not one of the store's.
        sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // One of ours with a page overwritten in the middle, left by a program that ended without
    // closing it (its mark is still in the file), so that the next open reads the whole file.
    const std::string damaged = folder.File("damaged.db");
    {
        CSqliteSettingsStore store(damaged);
        CSettingsRootKey root(store, kMakerName, kProductName);
        CSettingsKey book = root.CreateSubKey("AddressBook");
        // 400 values of 200 characters are at least 80000 bytes, enough for many pages, so that
        // the overwrite further down hits the middle of the file.
        for (int i = 0; i < 400; ++i) {
            book.CreateSubKey(EntryKeyName(kAddressBookKey, i))
                .SetString(kAddressEntryAddress.name, std::string(200, 'a'));
        }
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(damaged.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO writers VALUES(42)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Moves the write-ahead log into the main file and leaves WAL mode. Otherwise the pages
        // about to be damaged could still be read intact from the log.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        std::string bytes = ReadAll(damaged);
        // Guards the loop below, which writes up to offset 11191 and relies on the file being
        // longer than that.
        ASSERT_GT(bytes.size(), 40000u);
        // Starts at offset 8192, so the SQLite header at the start of the file stays intact and
        // the file still looks like a database. The cast keeps the low byte of i * 7: 0 at offset
        // 8192, 7 at 8193, and so on.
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
        // With automatic checkpoints off, the commits stay in the -wal file.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE t(x); INSERT INTO t VALUES(1);",
                     nullptr, nullptr, nullptr);
        // By default the last connection to close checkpoints the log and deletes it. This setting
        // keeps the -wal file for the store to find.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        ASSERT_GT(fs::file_size(foreignWal + "-wal"), 0u);
    }
    const std::string text = folder.File("notes.txt");
    WriteAll(text, "MailerType=2\r\n");
    const std::string newer = folder.File("newer.db");
    {
        // A complete store made by the class itself. Only user_version is changed afterwards, so
        // that number alone has to be enough for the file to be refused.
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
        // The folder path has no bytes to compare, so it gets an empty string and skips the
        // comparison at the end of the loop.
        const std::string before = fs::is_regular_file(path) ? ReadAll(path) : std::string();
        {
            // The store is destroyed before the file is compared, so a write made while closing
            // would be noticed as well.
            CSqliteSettingsStore store(path);
            EXPECT_FALSE(store.IsUsable());
            EXPECT_NE(store.LastError().find(path), std::string::npos) << store.LastError();
            CSettingsRootKey root(store, kMakerName, kProductName);
            EXPECT_FALSE(root.IsOpen());
            // A root key on an unusable store can still be used: reads give the setting's default,
            // here 2, and changes return false.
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
    // A file of length zero, which unlike new.db does exist. Both have to be accepted, while the
    // text file in the test before is refused.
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
    // The second argument is the time to wait for a lock in milliseconds. A short one keeps this
    // test quick, since the wait below is meant to run out.
    CSqliteSettingsStore store(path, 100);
    ASSERT_TRUE(store.IsUsable());
    // Another connection holds the write lock (another program in the middle of a change)
    // while the product's key does not exist yet: the root key cannot be made.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without any change being made.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        EXPECT_FALSE(root.IsOpen());
        EXPECT_NE(store.LastError().find("in use"), std::string::npos) << store.LastError();
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The same store object is used again: a unit of work that failed on a lock does not spoil the
    // next one.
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
    // Names are stored as blobs, and SQLite never treats a text value as equal to a blob, so the
    // CAST is needed for the row to match. The three bytes written are ones the store does not
    // accept as values.
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE keys SET vals = x'ff0000' WHERE name = CAST('Reply' AS BLOB)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    CSqliteSettingsStore store(path);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        // This change comes before the damaged key is read. It is valid in itself, yet it has to
        // be dropped with the rest of the unit once the damage is found.
        root.SetDWord(kKanjiCode.name, 1);
        // The damaged values read as if they were missing, so the default is returned and the
        // reason is found in LastError.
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
    // The trigger is stored in the file and so acts on the store's own connection later. It stops
    // inserts only; updates and deletes of key rows still go through.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON keys "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    CSqliteSettingsStore store(path);
    // An additional trigger does not make the store refuse the file.
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        // Replaces the whole list, so the commit has to drop the old entry as well as add the new
        // one. If it fails on the way, the old entry must come back.
        CSettingsKey list = root.RecreateSubKey(kUrlKey.name);
        list.CreateSubKey("URL0").SetString(kUrlEntryUrl.name, "http://new.example/");
        // Nothing has failed yet, because the rows are written when root goes out of scope. Only
        // after the closing brace can the error be seen.
        EXPECT_TRUE(store.LastError().empty());
    }
    EXPECT_NE(store.LastError().find("disk full"), std::string::npos) << store.LastError();
    // The path to the product's key is already in the file, so this root key inserts no row and
    // the trigger does not get in its way.
    CSettingsRootKey root(store, kMakerName, kProductName);
    EXPECT_EQ(ReadSetting(root.OpenSubKey("URL\\URL0", false), kUrlEntryUrl),
              "http://old.example/");
}

// Headlines the store gives, Shift_JIS (the file's name follows them).
// 設定は他のﾌﾟﾛｸﾞﾗﾑが使用中です
const std::string kInUse =
    "\x90\xdd\x92\xe8\x82\xcd\x91\xbc\x82\xcc\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xaa\x8e\x67\x97\x70"
    "\x92\x86\x82\xc5\x82\xb7";
// 設定ﾌｧｲﾙは読み取り専用のため、変更を保存できません
const std::string kReadOnly =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xcd\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97\x70"
    "\x82\xcc\x82\xbd\x82\xdf\x81\x41\x95\xcf\x8d\x58\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1";
// 設定が他のﾌﾟﾛｸﾞﾗﾑに同時に変更されたため、変更を保存できませんでした
const std::string kChanged =
    "\x90\xdd\x92\xe8\x82\xaa\x91\xbc\x82\xcc\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xc9\x93\xaf\x8e\x9e"
    "\x82\xc9\x95\xcf\x8d\x58\x82\xb3\x82\xea\x82\xbd\x82\xbd\x82\xdf\x81\x41\x95\xcf\x8d\x58"
    "\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";

bool StartsWith(const std::string& text, const std::string& start) {
    // A text shorter than start compares as different, and position 0 is valid even for an empty
    // text, so no length check is needed.
    return text.compare(0, start.size(), start) == 0;
}

std::int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
    // The steady clock is not moved by changes to the system time. The cast cuts off fractions, so
    // 299.9 ms counts as 299, which is one reason why lower bounds need some slack.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

// A store with a few settings, as an earlier run of the editor left it.
void WriteSampleStore(const std::string& path) {
    // Destruction runs in reverse order: the root key goes first and commits, then the store
    // closes the file cleanly. Declaring the store after the root key would break that.
    CSqliteSettingsStore store(path);
    CSettingsRootKey root(store, kMakerName, kProductName);
    root.SetDWord(kMailerType.name, 100);
    root.CreateSubKey("Reply").SetString(kQuoteMark.name, "|");
    CSettingsKey book = root.RecreateSubKey(kAddressBookKey.name);
    for (int i = 0; i < 3; ++i) {
        book.CreateSubKey(EntryKeyName(kAddressBookKey, i))
            .SetString(kAddressEntryTitle.name, std::string("T").append(std::to_string(i)));
    }
}

// Another program in the middle of a unit of work: it holds the write lock with a change not
// yet committed.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        // The UPDATE gives Reply other values inside the open transaction, so a reader that saw
        // uncommitted data would not find the quote mark written by WriteSampleStore.
        EXPECT_EQ(sqlite3_exec(m_db,
                               "BEGIN IMMEDIATE; UPDATE keys SET vals = x'' "
                               "WHERE name = CAST('Reply' AS BLOB)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Also frees the lock when a failed ASSERT leaves the test early.
    ~LockHolder() { Release(); }
    // Rolls back, so the file keeps its last commit. m_db is cleared, which makes a second call,
    // such as the one from the destructor, do nothing.
    void Release() {
        if (m_db != nullptr) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

  private:
    sqlite3* m_db = nullptr;
};

TEST(SqliteSettingsStore, ReadsDoNotWaitForAnotherProgramsUnitOfWork) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    // Has to come before the lock is taken. With the product's key already stored, the root key
    // below can be opened by reading alone.
    WriteSampleStore(path);
    LockHolder other(path);
    // A long lock timeout: a read that waited for the lock would take all of it.
    CSqliteSettingsStore store(path, 5000);
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    const auto start = std::chrono::steady_clock::now();
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        ASSERT_TRUE(root.IsOpen()) << store.LastError();
        EXPECT_EQ(ReadSetting(root, kMailerType), 100u);
        // The last commit, not the other program's change in progress.
        EXPECT_EQ(ReadSetting(root.OpenSubKey("Reply", false), kQuoteMark), "|");
        const CSettingsKey book = root.OpenSubKey(kAddressBookKey.name, false);
        ASSERT_EQ(book.GetSubKeyCount(), 3u);
        EXPECT_EQ(ReadSetting(book.OpenSubKeyAt(2), kAddressEntryTitle), "T2");
    }
    // Half of the lock timeout: a single wait would take 5000 ms, while a slow machine still has
    // plenty of room.
    EXPECT_LT(ElapsedMs(start), 2500);
    EXPECT_TRUE(store.LastError().empty()) << store.LastError();
}

TEST(SqliteSettingsStore, AChangeUnderAHeldLockFailsWithinTheBoundAndSaysWhy) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    WriteSampleStore(path);
    const std::string before = ReadAll(path);
    LockHolder other(path);
    constexpr int kBoundMs = 300;
    CSqliteSettingsStore store(path, kBoundMs);
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        ASSERT_TRUE(root.IsOpen());
        auto start = std::chrono::steady_clock::now();
        // The first change of the unit needs the write lock. It waits for the whole bound and then
        // returns false.
        EXPECT_FALSE(root.SetDWord(kMailerType.name, 1));
        const std::int64_t waited = ElapsedMs(start);
        // The wait must lie between 290 and 1800 ms. The lower limit shows that the store really
        // waited; the upper one leaves room for a busy machine.
        EXPECT_GE(waited, kBoundMs - 10);
        EXPECT_LT(waited, kBoundMs + 1500);
        const SystemError failure = root.GetLastFailure();
        // m_strText starts with the Shift_JIS headline and names the file, while m_strOsReason
        // holds the English detail. The store's own last failure has to give the same text as the
        // key's.
        EXPECT_TRUE(StartsWith(failure.m_strText, kInUse)) << failure.m_strText;
        EXPECT_NE(failure.m_strText.find("settings.db"), std::string::npos);
        EXPECT_NE(failure.m_strOsReason.find("in use by another program"), std::string::npos)
            << failure.m_strOsReason;
        EXPECT_EQ(store.LastFailure().m_strText, failure.m_strText);
        // Later changes of the same unit fail at once, for the same reason; reads go on.
        start = std::chrono::steady_clock::now();
        EXPECT_FALSE(root.CreateSubKey("Reply").SetString(kQuoteMark.name, "#"));
        EXPECT_FALSE(root.DeleteSubKey(kAddressBookKey.name));
        // Both changes together must take less than one bound, so neither of them waited for the
        // lock again.
        EXPECT_LT(ElapsedMs(start), kBoundMs);
        EXPECT_TRUE(StartsWith(root.GetLastFailure().m_strText, kInUse));
        EXPECT_EQ(ReadSetting(root, kMailerType), 100u);
        EXPECT_EQ(root.OpenSubKey(kAddressBookKey.name, false).GetSubKeyCount(), 3u);
    }
    other.Release();
    // The lock holder rolled back and the refused unit wrote nothing, so the main file must match
    // byte for byte.
    EXPECT_EQ(ReadAll(path), before);
    // Once the other program is done, a new unit of work writes.
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        EXPECT_TRUE(root.SetDWord(kMailerType.name, 1));
    }
    // A second store on the same file does not share what the first one remembers, so the value
    // read here was really committed.
    CSqliteSettingsStore again(path);
    CSettingsRootKey root(again, kMakerName, kProductName);
    EXPECT_EQ(ReadSetting(root, kMailerType), 1u);
}

TEST(SqliteSettingsStore, ACommitBetweenReadAndWriteIsJoinedOrRefusedNeverLost) {
    // Each case: what this unit reads first, what another program commits meanwhile, what this
    // unit then writes, and whether that write can go on (the other program's commit did not
    // change anything this unit was told).
    struct Case {
        // Also selects the checks at the end of the loop, where it is compared as text. A renamed
        // case would fall through to the final else branch.
        const char* name;
        std::function<void(CSettingsRootKey&)> read;
        std::function<void(CSettingsRootKey&)> other;
        std::function<bool(CSettingsRootKey&)> write;
        bool joins;
    };
    // What counts as told is a value read, a number of children, or a lookup that found a key or
    // found none. In the first four cases the other commit leaves these answers true; in the last
    // four it makes one of them false.
    const std::vector<Case> cases = {
        {"another key's values changed", [](CSettingsRootKey& r) { ReadSetting(r, kMailerType); },
         [](CSettingsRootKey& r) { r.CreateSubKey("Reply").SetString(kQuoteMark.name, "#"); },
         [](CSettingsRootKey& r) { return r.SetDWord(kMailerType.name, 2); }, true},
        {"values of the written key changed but not read",
         [](CSettingsRootKey& r) { r.OpenSubKey("Reply", false); },
         [](CSettingsRootKey& r) { r.CreateSubKey("Reply").SetString("Other", "o"); },
         [](CSettingsRootKey& r) {
             // Opening Reply only told this unit that the key exists. The value Other, committed
             // meanwhile, has to be kept when the quote mark is added, so the write must build on
             // the new state of the key.
             return r.CreateSubKey("Reply").SetString(kQuoteMark.name, "#");
         },
         true},
        {"the same key created by both", [](CSettingsRootKey& r) { ReadSetting(r, kMailerType); },
         [](CSettingsRootKey& r) { r.CreateSubKey("Concurrent").SetDWord("A", 1); },
         [](CSettingsRootKey& r) { return r.CreateSubKey("Concurrent").SetDWord("B", 2); }, true},
        {"a sibling of the looked-up key added",
         [](CSettingsRootKey& r) { r.OpenSubKey("AddressBook\\Address0", false); },
         [](CSettingsRootKey& r) { r.CreateSubKey("AddressBook\\Address3"); },
         [](CSettingsRootKey& r) {
             // Looking up Address0 says nothing about its siblings, so the arrival of Address3
             // does no harm.
             return r.CreateSubKey("AddressBook\\Address0").SetString("Title", "x");
         },
         true},
        {"read values changed",
         [](CSettingsRootKey& r) { ReadSetting(r.OpenSubKey("Reply", false), kQuoteMark); },
         [](CSettingsRootKey& r) { r.CreateSubKey("Reply").SetString(kQuoteMark.name, "#"); },
         [](CSettingsRootKey& r) {
             // The quote mark itself was read and has since changed from | to #. Writing % now
             // would silently overwrite a change this unit never saw.
             return r.CreateSubKey("Reply").SetString(kQuoteMark.name, "%");
         },
         false},
        {"walked list grew",
         [](CSettingsRootKey& r) { r.OpenSubKey(kAddressBookKey.name, false).GetSubKeyCount(); },
         [](CSettingsRootKey& r) { r.CreateSubKey("AddressBook\\Address3"); },
         [](CSettingsRootKey& r) {
             // The same write as in the sibling case above, but here the number of children was
             // read. It was 3 and is 4 after the other commit, so the write is refused.
             return r.CreateSubKey("AddressBook\\Address0").SetString("Title", "x");
         },
         false},
        {"looked-up key removed",
         [](CSettingsRootKey& r) { r.OpenSubKey("AddressBook\\Address1", false); },
         [](CSettingsRootKey& r) { r.OpenSubKey(kAddressBookKey.name, false).DeleteSubKey("Address1"); },
         [](CSettingsRootKey& r) { return r.SetDWord(kMailerType.name, 2); }, false},
        {"key found missing was created",
         [](CSettingsRootKey& r) { r.OpenSubKey("Position", false); },
         [](CSettingsRootKey& r) { r.CreateSubKey("Position").SetDWord("Left", 1); },
         [](CSettingsRootKey& r) { return r.SetDWord(kMailerType.name, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("settings.db");
        WriteSampleStore(path);
        CSqliteSettingsStore store(path);
        // A second store on the same path has its own connection and its own memory of the file,
        // as another program would.
        CSqliteSettingsStore otherStore(path);
        {
            CSettingsRootKey root(store, kMakerName, kProductName);
            c.read(root);
            {
                // The unit of work of the other program lies wholly inside this one. It commits at
                // the closing brace, after the read above and before the write below.
                CSettingsRootKey other(otherStore, kMakerName, kProductName);
                c.other(other);
            }
            // Without a successful commit here there would be no conflict, and the checks below
            // would mean nothing.
            ASSERT_TRUE(otherStore.LastError().empty()) << otherStore.LastError();
            // The conflict is found at the first write, not at the end of the unit, so the caller
            // learns of it from the return value.
            EXPECT_EQ(c.write(root), c.joins);
            if (!c.joins) {
                EXPECT_TRUE(StartsWith(root.GetLastFailure().m_strText, kChanged))
                    << root.GetLastFailure().m_strOsReason;
            }
        }
        // Root has been destroyed by now, so this also covers an error raised while committing.
        EXPECT_EQ(store.LastError().empty(), c.joins) << store.LastError();
        // The other program's commit is kept in every case; this unit's write only when it
        // was allowed.
        CSqliteSettingsStore check(path);
        CSettingsRootKey root(check, kMakerName, kProductName);
        const CSettingsKey reply = root.OpenSubKey("Reply", false);
        if (std::string(c.name) == "another key's values changed") {
            EXPECT_EQ(ReadSetting(reply, kQuoteMark), "#");
            EXPECT_EQ(ReadSetting(root, kMailerType), 2u);
        } else if (std::string(c.name) == "values of the written key changed but not read") {
            std::string other;
            EXPECT_TRUE(reply.GetString("Other", other, ""));
            EXPECT_EQ(other, "o");
            // The value of the other unit and the value of this one stand side by side in the same
            // key.
            EXPECT_EQ(ReadSetting(reply, kQuoteMark), "#");
        } else if (std::string(c.name) == "the same key created by both") {
            const CSettingsKey both = root.OpenSubKey("Concurrent", false);
            // Both units created Concurrent, yet the result is one key that holds the values of
            // both.
            EXPECT_EQ(both.GetDWord("A", 0), 1u);
            EXPECT_EQ(both.GetDWord("B", 0), 2u);
        } else if (std::string(c.name) == "a sibling of the looked-up key added") {
            EXPECT_EQ(root.OpenSubKey(kAddressBookKey.name, false).GetSubKeyCount(), 4u);
            EXPECT_EQ(
                ReadSetting(root.OpenSubKey("AddressBook\\Address0", false), kAddressEntryTitle),
                "x");
        } else if (std::string(c.name) == "read values changed") {
            EXPECT_EQ(ReadSetting(reply, kQuoteMark), "#");
        } else if (std::string(c.name) == "walked list grew") {
            EXPECT_EQ(root.OpenSubKey(kAddressBookKey.name, false).GetSubKeyCount(), 4u);
            // The walk was refused together with its write: Address3 is there, but Address0 keeps
            // its original title T0.
            EXPECT_EQ(
                ReadSetting(root.OpenSubKey("AddressBook\\Address0", false), kAddressEntryTitle),
                "T0");
        } else if (std::string(c.name) == "looked-up key removed") {
            EXPECT_FALSE(root.OpenSubKey("AddressBook\\Address1", false).IsOpen());
            // Still the value from WriteSampleStore. The refused write would have made it 2.
            EXPECT_EQ(ReadSetting(root, kMailerType), 100u);
        } else {
            EXPECT_EQ(root.OpenSubKey("Position", false).GetDWord("Left", 0), 1u);
            EXPECT_EQ(ReadSetting(root, kMailerType), 100u);
        }
    }
}

TEST(SqliteSettingsStore, AReadOnlyFileOrFolderOpensForReading) {
    struct Case {
        const char* name;
        bool fileReadOnly;
        bool folderReadOnly;
    };
    for (const Case c : {Case{"read-only file", true, false}, Case{"read-only folder", false, true},
                         Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("settings.db");
        WriteSampleStore(path);
        const std::string before = ReadAll(path);
        const fs::path dir = fs::path(path).parent_path();
        // These modes apply alike to owner, group and others, so access in the child depends on
        // the mode and not on who owns the file. mkdtemp itself makes a folder that only its owner
        // may enter.
        fs::permissions(path, c.fileReadOnly ? fs::perms(0444) : fs::perms(0666));
        fs::permissions(dir, c.folderReadOnly ? fs::perms(0555) : fs::perms(0777));
        // The work reports its outcome as a number: 0 for success, 1 to 4 for the step that
        // failed, 77 for skipping. The reason is printed to stderr.
        const int result = test::RunUnprivileged([&path] {
            // Each case takes write permission from the file, the folder or both. If both can
            // still be written, the mode bits have no effect for this user and the case cannot be
            // tried.
            if (::access(path.c_str(), W_OK) == 0 &&
                ::access(fs::path(path).parent_path().c_str(), W_OK) == 0) {
                return 77;  // permissions are not enforced here
            }
            CSqliteSettingsStore store(path);
            // Read-only is not a failure: the store has to be usable and say that it is read-only.
            if (!store.IsUsable() || !store.IsReadOnly()) {
                std::fprintf(stderr, "not opened read-only: %s\n", store.LastError().c_str());
                return 1;
            }
            // The reason is already there after opening, before any change is tried, and it must
            // not be mistaken for damage.
            if (store.LastError().find("read-only") == std::string::npos ||
                store.LastError().find("damaged") != std::string::npos ||
                !StartsWith(store.LastFailure().m_strText, kReadOnly)) {
                std::fprintf(stderr, "unclear reason: %s\n", store.LastError().c_str());
                return 2;
            }
            CSettingsRootKey root(store, kMakerName, kProductName);
            if (ReadSetting(root, kMailerType) != 100u ||
                ReadSetting(root.OpenSubKey("Reply", false), kQuoteMark) != "|" ||
                root.OpenSubKey(kAddressBookKey.name, false).GetSubKeyCount() != 3u) {
                std::fprintf(stderr, "reads failed: %s\n", store.LastError().c_str());
                return 3;
            }
            if (root.SetDWord(kMailerType.name, 1) ||
                !StartsWith(root.GetLastFailure().m_strText, kReadOnly)) {
                std::fprintf(stderr, "write not refused: %s\n", store.LastError().c_str());
                return 4;
            }
            return 0;
        });
        // Restored before any check or skip can leave the loop, because TempFolder can only remove
        // the file from a folder it may write to.
        fs::permissions(dir, fs::perms(0700));
        fs::permissions(path, fs::perms(0600));
        if (result == 77) {
            // Leaves the whole test, so the cases that follow are not run either.
            GTEST_SKIP() << "file permissions are not enforced for this user";
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadAll(path), before);
    }
}

// Runs `work` in a child process that ends without destroying anything (as a crash or a kill
// would end it); TRUE when the child got that far.
bool RunAndVanish(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Local objects of work are still destroyed when it returns. Only what it allocated and
        // did not delete is left as it was, since the process then ends through _exit, which runs
        // no destructors.
        work();
        ::_exit(0);
    }
    int status = 0;
    // Only a normal exit with status 0 counts. A failed fork, a signal or an _exit(1) from inside
    // work all give false.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(SqliteSettingsStore, TheWholeFileIsCheckedOnlyAfterAnUncleanEnd) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    WriteSampleStore(path);
    // Each call also opens and cleanly closes the file, so it can clear a mark itself. The order
    // of the calls below matters for that reason.
    const auto checkedAtOpen = [&path] {
        CSqliteSettingsStore store(path);
        EXPECT_TRUE(store.IsUsable()) << store.LastError();
        return store.CheckedAtOpen();
    };
    EXPECT_FALSE(checkedAtOpen());  // closed cleanly
    // A program that only read and then vanished leaves nothing to check.
    ASSERT_TRUE(RunAndVanish([&path] {
        // The store is never deleted, so it does not close. The root key is a local object and
        // still ends its unit of work when the lambda returns.
        auto* store = new CSqliteSettingsStore(path);
        CSettingsRootKey root(*store, kMakerName, kProductName);
        ReadSetting(root, kMailerType);
    }));
    EXPECT_FALSE(checkedAtOpen());
    // One that changed the file and vanished: the next open reads the whole file, finds it
    // whole, keeps the change and clears the mark, so the open after that is cheap again.
    ASSERT_TRUE(RunAndVanish([&path] {
        // The change is committed when root is destroyed at the end of the lambda, while the
        // store's mark stays in the file because the store is never closed.
        auto* store = new CSqliteSettingsStore(path);
        CSettingsRootKey root(*store, kMakerName, kProductName);
        root.SetDWord(kKanjiCode.name, 1);
    }));
    {
        CSqliteSettingsStore store(path);
        EXPECT_TRUE(store.CheckedAtOpen());
        CSettingsRootKey root(store, kMakerName, kProductName);
        EXPECT_EQ(ReadSetting(root, kKanjiCode), 1u);
    }
    EXPECT_FALSE(checkedAtOpen());
    // Two programs with changes: the one that closes cleanly takes only its own mark away. (A
    // program that opens the file after an unclean end and finds it whole clears every mark:
    // what the others wrote until then is checked, and they mark their next change anew.)
    ASSERT_TRUE(RunAndVanish([&path] {
        // This store vanishes, whereas other is a local object that closes cleanly when the lambda
        // returns, after both have written.
        auto* store = new CSqliteSettingsStore(path);
        CSqliteSettingsStore other(path);
        // The temporary root key lives until the condition has been evaluated, so this change is
        // committed and its lock released before the other store writes.
        if (!CSettingsRootKey(other, kMakerName, kProductName).SetDWord(kMailerType.name, 3)) {
            ::_exit(1);
        }
        if (!CSettingsRootKey(*store, kMakerName, kProductName).SetDWord(kKanjiCode.name, 0)) {
            ::_exit(1);
        }
    }));
    // The mark of the vanished store must have survived the clean close of the other one.
    EXPECT_TRUE(checkedAtOpen());
    // A file from a version that kept no marks is checked once.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE writers", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Without the table nothing tells how the last program ended, so the file is checked. The next
    // open is cheap again, so this one must have left the file able to show a clean end.
    EXPECT_TRUE(checkedAtOpen());
    EXPECT_FALSE(checkedAtOpen());
}

TEST(SqliteSettingsStore, DamageLeftByACleanEndIsFoundByTheCheck) {
    TempFolder folder;
    const std::string path = folder.File("settings.db");
    WriteSampleStore(path);
    {
        CSqliteSettingsStore store(path);
        std::string problem;
        EXPECT_TRUE(store.CheckIntegrity(&problem)) << problem;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The change is made through SQL, so the database structure stays whole and no mark is left.
    // Only the content of one value is bad, which opening the file does not look at.
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE keys SET vals = x'ff0000' WHERE name = CAST('Reply' AS BLOB)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    CSqliteSettingsStore store(path);
    EXPECT_TRUE(store.IsUsable());
    EXPECT_FALSE(store.CheckedAtOpen());
    std::string problem;
    // The explicit check reads the values of the keys too, and names the file and the damaged key
    // in its message.
    EXPECT_FALSE(store.CheckIntegrity(&problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    EXPECT_NE(problem.find("\"Reply\""), std::string::npos) << problem;
    // Reading the damaged key says so too, with the headline for damage.
    CSettingsRootKey root(store, kMakerName, kProductName);
    EXPECT_EQ(ReadSetting(root.OpenSubKey("Reply", false), kQuoteMark), ">");
    // 設定ﾌｧｲﾙが壊れています
    EXPECT_TRUE(StartsWith(root.GetLastFailure().m_strText,
                           "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xaa\x89\xf3\x82\xea\x82\xc4"
                           "\x82\xa2\x82\xdc\x82\xb7"));
}

TEST(SettingsLocation, EnvironmentChoosesTheFile) {
    struct Case {
        const char* settings;
        const char* config;
        const char* home;
        std::string expected;
    };
    // In order of precedence: TESSORA_SETTINGS as the full file path, then XDG_CONFIG_HOME, then
    // .config under HOME. An empty variable counts as unset, and a relative XDG_CONFIG_HOME is
    // passed over, so the last row ends up under /home/u.
    const Case cases[] = {
        {"/tmp/x/s.db", "/cfg", "/home/u", "/tmp/x/s.db"},
        {"", "/cfg", "/home/u", "/cfg/tessora/settings.db"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/tessora/settings.db"},
        {nullptr, "relative", "/home/u", "/home/u/.config/tessora/settings.db"},
    };
    // Null removes the variable, while an empty string sets it to empty. The cases need both.
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    // Copied into strings, because setenv may invalidate the pointers that getenv returned. A
    // variable that was unset and one that was empty are both saved as empty and are unset again
    // afterwards.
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
    // Neither a nor a/b exists yet, so more than one level of folders has to be created.
    const std::string path = folder.File("a/b/settings.db");
    ::setenv("TESSORA_SETTINGS", path.c_str(), 1);
    {
        // Finds the path through the variable set above. The store is declared before the root
        // key, so it is still alive when the root key commits.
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
