#include "platform/sqlite_settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory_resource>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_names.h"

namespace tessora {
namespace {

// Layout. Keys are clustered by (parent, folded name), so the children of a key are read in
// enumeration order by one range scan. The values of a key live in its row as one record
// (see EncodeValues): a key's values are always read and written together, and an address
// book entry is then one row. `kids` counts a key's children, so that deleting a tree descends
// only into keys that have some. Ids are handed out from `counter` under the write lock.
constexpr const char* kCreateSchema =
    "CREATE TABLE keys("
    " parent INTEGER NOT NULL,"
    " fold BLOB NOT NULL,"
    " id INTEGER NOT NULL,"
    " name BLOB NOT NULL,"
    " vals BLOB NOT NULL,"
    " kids INTEGER NOT NULL,"
    " PRIMARY KEY(parent, fold)) WITHOUT ROWID;"
    "CREATE TABLE counter(next_id INTEGER NOT NULL);"
    "INSERT INTO counter VALUES(3);"
    "INSERT INTO keys VALUES(0, x'', 1, x'', x'', 1);"
    "INSERT INTO keys VALUES(1, CAST('SOFTWARE' AS BLOB), 2, CAST('Software' AS BLOB), x'', 0);"
    "CREATE TABLE writers(token INTEGER PRIMARY KEY);";

constexpr SettingsNodeId kTopId = 1;

// Headlines of failures, Shift_JIS; the file's name follows.
// 設定は他のﾌﾟﾛｸﾞﾗﾑが使用中です
constexpr const char* kInUseHeadline =
    "\x90\xdd\x92\xe8\x82\xcd\x91\xbc\x82\xcc\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xaa\x8e\x67\x97\x70"
    "\x92\x86\x82\xc5\x82\xb7";
// 設定ﾌｧｲﾙは読み取り専用のため、変更を保存できません
constexpr const char* kReadOnlyHeadline =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xcd\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97\x70"
    "\x82\xcc\x82\xbd\x82\xdf\x81\x41\x95\xcf\x8d\x58\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1";
// 設定が他のﾌﾟﾛｸﾞﾗﾑに同時に変更されたため、変更を保存できませんでした
constexpr const char* kChangedHeadline =
    "\x90\xdd\x92\xe8\x82\xaa\x91\xbc\x82\xcc\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xc9\x93\xaf\x8e\x9e"
    "\x82\xc9\x95\xcf\x8d\x58\x82\xb3\x82\xea\x82\xbd\x82\xbd\x82\xdf\x81\x41\x95\xcf\x8d\x58"
    "\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// 設定ﾌｧｲﾙを読み書きできません
constexpr const char* kAccessHeadline =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xf0\x93\xc7\x82\xdd\x8f\x91\x82\xab\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1";

// ﾃﾞｨｽｸがいっぱいのため、設定を保存できません
constexpr const char* kDiskFullHeadline =
    "\xc3\xde\xa8\xbd\xb8\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xcc\x82\xbd\x82\xdf"
    "\x81\x41\x90\xdd\x92\xe8\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9"
    "\x82\xf1";
// 設定ﾌｧｲﾙを読み取れません
constexpr const char* kCannotReadHeadline =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xf0\x93\xc7\x82\xdd\x8e\xe6\x82\xea\x82\xdc"
    "\x82\xb9\x82\xf1";
// 設定ﾌｧｲﾙに書き込めません
constexpr const char* kCannotWriteHeadline =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc"
    "\x82\xb9\x82\xf1";
// 設定ﾌｧｲﾙが壊れています
constexpr const char* kDamagedHeadline =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7";

// What a failure of SQLite means for the user: only a file SQLite finds malformed is damaged;
// a full disk, an I/O error or a medium that cannot be written leave a whole file, which is
// said as such so that no one deletes a good file.
enum class Trouble { Other, DiskFull, CannotRead, CannotWrite, ReadOnly, Damaged };

// The OS's error number of SQLite's last failure, when that failure came from the OS.
int OsErrorOf(sqlite3* db) {
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                   primary == SQLITE_READONLY
               ? sqlite3_system_errno(db)
               : 0;
}

bool OsErrorIs(int osError, std::errc what) {
    return osError != 0 && std::system_category().default_error_condition(osError) == what;
}

// `writing` tells an I/O error of a write from one of a read where SQLite's code does not.
Trouble Classify(int code, int osError, bool writing) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || OsErrorIs(osError, std::errc::no_space_on_device)
#if defined(EDQUOT) && !defined(_WIN32)
        || osError == EDQUOT
#endif
    ) {
        return Trouble::DiskFull;
    }
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        return Trouble::Damaged;
    }
    if (primary == SQLITE_READONLY || OsErrorIs(osError, std::errc::read_only_file_system)) {
        return Trouble::ReadOnly;
    }
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        switch (code) {
            case SQLITE_IOERR_READ:
            case SQLITE_IOERR_SHORT_READ:
                return Trouble::CannotRead;
            case SQLITE_IOERR_WRITE:
            case SQLITE_IOERR_FSYNC:
            case SQLITE_IOERR_DIR_FSYNC:
            case SQLITE_IOERR_TRUNCATE:
                return Trouble::CannotWrite;
            default:
                return writing ? Trouble::CannotWrite : Trouble::CannotRead;
        }
    }
    return Trouble::Other;
}

const char* HeadlineOf(Trouble trouble) {
    switch (trouble) {
        case Trouble::DiskFull:
            return kDiskFullHeadline;
        case Trouble::CannotRead:
            return kCannotReadHeadline;
        case Trouble::CannotWrite:
            return kCannotWriteHeadline;
        case Trouble::ReadOnly:
            return kReadOnlyHeadline;
        case Trouble::Damaged:
            return kDamagedHeadline;
        case Trouble::Other:
            break;
    }
    return kAccessHeadline;
}

// The words a reason begins with, saying what happened.
const char* LeadOf(Trouble trouble) {
    switch (trouble) {
        case Trouble::DiskFull:
            return "the disk is full";
        case Trouble::CannotRead:
            return "cannot read the settings file";
        case Trouble::CannotWrite:
            return "cannot write the settings file";
        case Trouble::ReadOnly:
            return "the settings file is read-only";
        case Trouble::Damaged:
            return "the settings file is damaged";
        case Trouble::Other:
            break;
    }
    return "";
}

// SQLite's last failure on `db` as a reason: what happened, what was being done, SQLite's text
// and the OS's where there is one ("the disk is full: cannot write a key: database or disk is
// full (No space left on device)").
std::string SqlProblem(sqlite3* db, Trouble trouble, const std::string& what) {
    std::string text = LeadOf(trouble);
    if (!what.empty()) {
        text += (text.empty() ? "" : ": ") + what;
    }
    text += std::string(text.empty() ? "" : ": ") + sqlite3_errmsg(db);
    if (const int osError = OsErrorOf(db); osError != 0) {
        text += " (" + std::system_category().message(osError) + ")";
    }
    return text;
}

Trouble ClassifyLast(sqlite3* db, bool writing) {
    return Classify(sqlite3_extended_errcode(db), OsErrorOf(db), writing);
}

// The marks of programs that changed the store and have not closed it since: one row per
// store object that wrote, removed when it closes. A mark left behind means a program ended
// without closing the file (a crash, a kill, a power loss), and the next open checks the whole
// file. Files made before the table existed get it at their first change.
constexpr const char* kCreateWriters =
    "CREATE TABLE IF NOT EXISTS writers(token INTEGER PRIMARY KEY)";

// PRAGMA quick_check over the whole file. FALSE when it found damage or could not read, with
// the reason and its Shift_JIS headline.
bool QuickCheck(sqlite3* db, std::string* problem, const char** headline) {
    sqlite3_stmt* check = nullptr;
    std::string findings;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    int rows = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string row = text != nullptr ? text : "";
        if (row != "ok" && ++rows <= 3) {  // the first few findings say enough
            findings += (findings.empty() ? "" : "; ") + row;
        }
        rc = SQLITE_OK;
    }
    const bool readWhole = rc == SQLITE_DONE;
    if (!readWhole) {
        const Trouble trouble = ClassifyLast(db, false);
        *headline = HeadlineOf(trouble);
        *problem = SqlProblem(db, trouble, trouble == Trouble::Damaged ? "" : "cannot check it") +
                   " (it was left unchanged)";
    }
    sqlite3_finalize(check);
    if (readWhole && rows > 0) {
        *headline = kDamagedHeadline;
        *problem = "the settings file is damaged (it was left unchanged): " + findings;
    }
    return readWhole && rows == 0;
}

// "file:" URI of a path, opened without locks or the files beside it (for a file that nothing
// can change while it is open).
std::string ImmutableUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Loading a key's children reserves room for at most this many at once.
constexpr std::int64_t kMaxReservedKids = 1 << 20;

// New keys are written this many rows to a statement.
constexpr std::size_t kInsertBatch = 64;

std::string InsertSql(std::size_t rows) {
    std::string sql = "INSERT INTO keys VALUES(?, ?, ?, ?, ?, ?)";
    for (std::size_t i = 1; i < rows; ++i) {
        sql += ", (?, ?, ?, ?, ?, ?)";
    }
    return sql;
}

// WAL with synchronous FULL: a commit is durable when it returns, and a killed process leaves
// the last commit. The page cache holds a large address book being replaced (old and new rows)
// without spilling to the file in the middle of the transaction.
constexpr const char* kConnectionSetup = "PRAGMA synchronous = FULL; PRAGMA cache_size = -16384";

void PutU32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

bool GetU32(std::string_view in, std::size_t& at, std::uint32_t* v) {
    if (in.size() - at < 4) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(in.data() + at);
    *v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    at += 4;
    return true;
}

using ValueMap = std::map<std::string, SettingsValue>;  // by folded name

// One key's values as one record: per value its name length, name, type, data length and data,
// the lengths and the type as 4 bytes little-endian.
void EncodeValues(const ValueMap& values, std::string* record) {
    std::string& out = *record;
    out.clear();
    for (const auto& [folded, value] : values) {
        PutU32(out, static_cast<std::uint32_t>(value.name.size()));
        out += value.name;
        PutU32(out, value.type);
        PutU32(out, static_cast<std::uint32_t>(value.data.size()));
        out += value.data;
    }
}

bool DecodeValues(std::string_view in, ValueMap* values) {
    std::size_t at = 0;
    while (at < in.size()) {
        std::uint32_t length = 0;
        SettingsValue value;
        if (!GetU32(in, at, &length) || in.size() - at < length) {
            return false;
        }
        value.name = std::string(in.substr(at, length));
        at += length;
        if (!GetU32(in, at, &value.type) || !GetU32(in, at, &length) || in.size() - at < length) {
            return false;
        }
        value.data = std::string(in.substr(at, length));
        at += length;
        std::string folded = FoldSettingsName(value.name);
        values->insert_or_assign(std::move(folded), std::move(value));
    }
    return true;
}

// Looks a value up in an undecoded record without decoding the rest: its name, type and data
// as views into the record. 1 found, 0 not there, -1 the record is damaged.
int FindRawValue(std::string_view in, std::string_view name, std::string_view* storedName,
                 DWORD* storedType, std::string_view* storedData) {
    std::size_t at = 0;
    while (at < in.size()) {
        std::uint32_t nameLength = 0, type = 0, dataLength = 0;
        if (!GetU32(in, at, &nameLength) || in.size() - at < nameLength) {
            return -1;
        }
        const std::string_view stored = in.substr(at, nameLength);
        at += nameLength;
        if (!GetU32(in, at, &type) || !GetU32(in, at, &dataLength) || in.size() - at < dataLength) {
            return -1;
        }
        if (SettingsNamesEqual(stored, name)) {
            *storedName = stored;
            *storedType = type;
            *storedData = in.substr(at, dataLength);
            return 1;
        }
        at += dataLength;
    }
    return 0;
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
}

// A prepared statement that resets itself after each use.
class Statement {
  public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepare(sqlite3* db, const char* sql) {
        if (m_stmt == nullptr) {
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
        }
        if (m_stmt != nullptr) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
        return m_stmt != nullptr;
    }
    sqlite3_stmt* get() const { return m_stmt; }
    void Bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void Bind(int i, std::string_view bytes) {
        sqlite3_bind_blob64(m_stmt, i, bytes.data(), bytes.size(), SQLITE_STATIC);
    }
    int Step() { return sqlite3_step(m_stmt); }
    void Reset() { sqlite3_reset(m_stmt); }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool FileStartsLikeSqlite(const std::string& path, std::string* problem) {
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() != static_cast<std::streamsize>(sizeof header) ||
        std::memcmp(header, "SQLite format 3", 16) != 0) {
        *problem = "not a settings file (it was left unchanged)";
        return false;
    }
    return true;
}

}  // namespace

// The statements of the store's connection, prepared at their first use and kept for every
// session after it: a unit of work that reads one key then pays for no preparing.
struct CSqliteSettingsStore::Statements {
    Statement selectChildren;
    Statement selectChild;
    Statement del;
    Statement deleteBelow;
    Statement insert;
    Statement insertBatch;
    Statement update;
    Statement mark;
    Statement counter;
    Statement writeCounter;

    // Ends every statement's use, so that none keeps a snapshot of the file open.
    void ResetAll() {
        for (Statement* statement : {&selectChildren, &selectChild, &del, &deleteBelow, &insert,
                                     &insertBatch, &update, &mark, &counter, &writeCounter}) {
            statement->Reset();
        }
    }
};

class CSqliteSettingsStore::Session : public ISettingsSession {
  public:
    explicit Session(CSqliteSettingsStore& store)
        : m_store(store), m_db(store.m_db), m_sql(*store.m_pStatements) {
        if (m_db == nullptr) {
            m_strLastError = store.m_strLastError;
            m_failure = store.m_lastFailure;
            return;
        }
        // A read transaction: its snapshot is taken by the first read, and it never waits for
        // another program's unit of work. The write lock is taken at the first change.
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            FailSql("cannot begin", false);
            return;
        }
        m_bInTransaction = true;
        Node& top = m_nodes[kTopId];
        top.id = kTopId;
        top.parent = 0;
        top.rawLoaded = true;  // the top key holds no values of its own that we read
        top.storedKids = 1;
        m_bActive = true;
    }

    ~Session() override {
        if (m_bActive) {
            Commit();
        } else if (m_bInTransaction) {
            Rollback();
        }
        m_sql.ResetAll();
    }

    bool IsActive() const { return m_bActive; }

    SettingsNodeId Top() override { return m_bActive ? kTopId : 0; }

    SettingsNodeId OpenChild(SettingsNodeId parent, std::string_view name) override {
        Node* node = Find(parent);
        if (node == nullptr) {
            return 0;
        }
        std::string folded = FoldSettingsName(name);
        SettingsNodeId id = 0;
        if (node->childrenLoaded) {
            id = FindChildId(*node, folded);
        } else if (!Probe(*node, folded, &id)) {
            return 0;
        }
        Observe(parent, std::move(folded), id);
        return id;
    }

    SettingsNodeId CreateChild(SettingsNodeId parent, std::string_view name) override {
        Node* node = Find(parent);
        if (node == nullptr || name.empty()) {
            return 0;
        }
        std::string folded = FoldSettingsName(name);
        if (!node->childrenLoaded) {
            // An existing key is found by name alone; a new one needs the list it joins.
            SettingsNodeId existing = 0;
            if (!Probe(*node, folded, &existing)) {
                return 0;
            }
            if (existing != 0) {
                Observe(parent, std::move(folded), existing);
                return existing;
            }
        }
        node = Children(parent);
        if (node == nullptr) {
            return 0;
        }
        if (const SettingsNodeId existing = FindChildId(*node, folded); existing != 0) {
            Observe(parent, std::move(folded), existing);
            return existing;
        }
        // Missing in what this unit read: look again under the write lock, which may have
        // brought in another program's newer list.
        if (!m_bWriting) {
            if (!BeginWriting()) {
                return 0;
            }
            node = Children(parent);
            if (node == nullptr) {
                return 0;
            }
            if (const SettingsNodeId existing = FindChildId(*node, folded); existing != 0) {
                return existing;  // found under the write lock: nothing to check later
            }
        }
        // Ids are handed out under the write lock, from the counter as stored now.
        if (!m_bCounterRead && !ReadCounter()) {
            return 0;
        }
        // The row is written when the unit of work ends, together with its values.
        const SettingsNodeId id = m_nextId++;
        Node& child = m_nodes[id];
        child.id = id;
        child.parent = parent;
        child.fold = folded;
        child.name = std::string(name);
        child.childrenLoaded = true;
        child.mapBuilt = true;
        child.rawLoaded = true;
        child.valuesParsed = true;
        child.isNew = true;
        node = &m_nodes[parent];  // the insertion may have moved it
        ChildMap(*node).emplace(std::move(folded), id);
        node->orderValid = false;
        MarkDirty(*node);
        m_newNodes.push_back(id);
        return id;
    }

    std::size_t ChildCount(SettingsNodeId parent) override {
        Node* node = Children(parent);
        if (node == nullptr) {
            return 0;
        }
        node->listWalked = true;
        return ChildTotal(*node);
    }

    bool ChildNameAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
        Node* node = Children(parent);
        if (node == nullptr) {
            return false;
        }
        node->listWalked = true;
        if (index >= ChildTotal(*node)) {
            return false;
        }
        *name = m_nodes[ChildIdAt(*node, index)].name;
        return true;
    }

    SettingsNodeId ChildAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
        Node* node = Children(parent);
        if (node == nullptr) {
            return 0;
        }
        node->listWalked = true;
        if (index >= ChildTotal(*node)) {
            return 0;
        }
        const SettingsNodeId id = ChildIdAt(*node, index);
        // Found through the cache, so that the reads of the child's values that follow do not
        // look it up again.
        const Node* child = Find(id);
        if (child == nullptr) {
            return 0;
        }
        *name = child->name;
        return id;
    }

    bool DeleteChild(SettingsNodeId parent, std::string_view name) override {
        if (!BeginWriting()) {
            return false;
        }
        Node* node = Children(parent);
        if (node == nullptr) {
            return false;
        }
        const SettingsNodeId id = FindChildId(*node, FoldSettingsName(name));
        if (id == 0) {
            return false;
        }
        Node* child = Children(id);
        if (child == nullptr || ChildTotal(*child) != 0) {
            return false;
        }
        if (!child->isNew && DeleteRow(parent, child->fold) != SQLITE_DONE) {
            return FailSql("cannot delete a key", true);
        }
        RemoveChild(*node, FoldSettingsName(name), id);  // before the child goes, as below
        EraseNode(id);
        return true;
    }

    bool DeleteTree(SettingsNodeId parent, std::string_view name) override {
        if (!BeginWriting()) {
            return false;
        }
        Node* node = Children(parent);
        if (node == nullptr) {
            return false;
        }
        const SettingsNodeId id = FindChildId(*node, FoldSettingsName(name));
        if (id == 0) {
            return true;
        }
        if (!m_nodes[id].isNew) {
            // Every row below the key, level by level through the (parent, name) order, then
            // the key's own row: two statements however large the tree.
            Statement& below = m_sql.deleteBelow;
            if (!below.Prepare(
                    m_db,
                    "WITH RECURSIVE sub(id) AS (VALUES(?1) UNION ALL "
                    "SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id WHERE k.kids > 0) "
                    "DELETE FROM keys WHERE parent IN sub")) {
                return FailSql("cannot prepare a delete", true);
            }
            below.Bind(1, id);
            int rc = below.Step();
            below.Reset();
            if (rc == SQLITE_DONE) {
                rc = DeleteRow(parent, m_nodes[id].fold);
            }
            if (rc != SQLITE_DONE) {
                return FailSql("cannot delete a key", true);
            }
        }
        // Out of the parent's list first: building the parent's map reads every child listed,
        // and a child already forgotten would come back as a key without a name.
        RemoveChild(*node, FoldSettingsName(name), id);
        ForgetSubtree(id);
        return true;
    }

    bool GetValue(SettingsNodeId key, std::string_view name, SettingsValue* value) override {
        // Reads of a key that is not being changed look into its record as read.
        if (Node* node = Find(key); node != nullptr && !node->valuesParsed) {
            node->valuesObserved = true;
            std::string_view storedName, storedData;
            const int found =
                FindRawValue(node->rawValues, name, &storedName, &value->type, &storedData);
            if (found >= 0) {
                if (found == 1) {
                    value->name.assign(storedName);
                    value->data.assign(storedData);
                }
                return found == 1;
            }
        }
        ValueMap* values = Values(key, false);
        if (values == nullptr) {
            return false;
        }
        auto it = values->find(FoldSettingsName(name));
        if (it == values->end()) {
            return false;
        }
        *value = it->second;
        return true;
    }

    bool ReadValue(SettingsNodeId key, std::string_view name, DWORD* type,
                   std::string* data) override {
        if (Node* node = Find(key); node != nullptr && !node->valuesParsed) {
            node->valuesObserved = true;
            std::string_view storedName, storedData;
            const int found = FindRawValue(node->rawValues, name, &storedName, type, &storedData);
            if (found >= 0) {
                if (found == 1) {
                    data->assign(storedData);
                }
                return found == 1;
            }
        }
        ValueMap* values = Values(key, false);
        if (values == nullptr) {
            return false;
        }
        auto it = values->find(FoldSettingsName(name));
        if (it == values->end()) {
            return false;
        }
        *type = it->second.type;
        data->assign(it->second.data);
        return true;
    }

    bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                  std::string_view data) override {
        if (key == kTopId || !BeginWriting()) {
            return false;
        }
        ValueMap* values = Values(key, true);
        if (values == nullptr) {
            return false;
        }
        auto [it, added] = values->try_emplace(FoldSettingsName(name));
        if (added) {
            it->second.name = std::string(name);
        }
        it->second.type = type;
        it->second.data = std::string(data);
        return true;
    }

    bool DeleteValue(SettingsNodeId key, std::string_view name) override {
        if (key == kTopId || !BeginWriting()) {
            return false;
        }
        ValueMap* values = Values(key, true);
        return values != nullptr && values->erase(FoldSettingsName(name)) != 0;
    }

    std::vector<SettingsValue> Values(SettingsNodeId key) override {
        std::vector<SettingsValue> list;
        if (ValueMap* values = Values(key, false)) {
            for (const auto& [folded, value] : *values) {
                list.push_back(value);
            }
        }
        return list;
    }

    bool Commit() override {
        if (!m_bActive) {
            return false;
        }
        m_bActive = false;
        if (m_bWriteRefused || !m_bWriting) {
            // Nothing to write: end the read. A unit whose change was refused reports it.
            RollbackTransaction();
            return !m_bWriteRefused;
        }
        if (!Flush()) {
            RollbackTransaction();
            return false;
        }
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            FailSql("the settings could not be saved", true);
            RollbackTransaction();
            return false;
        }
        m_bInTransaction = false;
        m_store.m_bWritersTable = true;
        m_store.m_bMarked = true;
        return true;
    }

    void Rollback() override {
        m_bActive = false;
        RollbackTransaction();
    }

    std::string LastError() const override { return m_strLastError; }
    SystemError LastFailure() const override { return m_failure; }

  private:
    struct Node {
        SettingsNodeId id = 0;
        SettingsNodeId parent = 0;
        std::string fold;
        std::string name;
        // The children, read from the file on first need. `order` lists them by index from
        // `orderStart` on, for walks and lookups of a list as read; it stays valid when the
        // first child goes (as in a recursive delete) and is rebuilt after any other change.
        // The map by folded name is built when the list first changes.
        bool childrenLoaded = false;
        bool mapBuilt = false;
        std::map<std::string, SettingsNodeId> children;
        std::vector<SettingsNodeId> order;
        std::size_t orderStart = 0;
        bool orderValid = false;
        // The values' record as read, decoded on first use.
        bool rawLoaded = false;
        std::string_view rawValues;  // in one of the session's row buffers
        bool valuesParsed = false;
        ValueMap values;
        // Children looked up by name while the list was not read, and what each gave (0:
        // missing); only consulted until the list is read.
        std::map<std::string, SettingsNodeId> probes;
        std::int64_t storedKids = 0;  // the row's `kids` as read
        bool dirty = false;           // the row is rewritten at the end (values or kids)
        bool isNew = false;
        // What the caller has been told of the key before the unit took the write lock: its
        // whole list of children (a walk or a count) and its values; single lookups are kept
        // in m_lookups. Only these must be as read when the unit re-reads the store under the
        // lock.
        bool listWalked = false;
        bool valuesObserved = false;
    };

    // A lookup of a child by name and what it gave (0: missing).
    struct Lookup {
        SettingsNodeId parent = 0;
        std::string fold;
        SettingsNodeId id = 0;
    };

    // A row of the keys table as read.
    struct Row {
        std::string fold;
        SettingsNodeId id = 0;
        std::string name;
        std::string_view vals;
        std::int64_t kids = 0;
    };

    // SQLite's last failure while doing `what`, said as what it means (a full disk, an I/O
    // error, damage); `writing` tells a write's I/O error from a read's.
    bool FailSql(const std::string& what, bool writing) {
        const Trouble trouble = ClassifyLast(m_db, writing);
        return Fail(SqlProblem(m_db, trouble, what), HeadlineOf(trouble));
    }

    bool Fail(const std::string& problem, const char* headline = kAccessHeadline) {
        Report(headline, problem);
        m_bActive = false;  // nothing of this unit of work may be committed now
        return false;
    }

    void Report(const char* headline, const std::string& problem) {
        m_store.SetFailure(headline, problem);
        m_strLastError = m_store.m_strLastError;
        m_failure = m_store.m_lastFailure;
    }

    // A change this unit cannot make: the unit keeps what it read and makes no change; every
    // later change fails at once with the same reason, and Commit() reports it.
    bool RefuseWrites(const char* headline, const std::string& problem) {
        Report(headline, problem);
        m_bWriteRefused = true;
        m_strRefusal = problem;
        m_pRefusalHeadline = headline;
        return false;
    }

    // Remembers a lookup made before the unit writes, to check it again under the write lock.
    void Observe(SettingsNodeId parent, std::string fold, SettingsNodeId id) {
        if (!m_bWriting && !m_bWriteRefused) {
            m_lookups.push_back(Lookup{parent, std::move(fold), id});
        }
    }

    bool ReadCounter() {
        Statement& counter = m_sql.counter;
        if (!counter.Prepare(m_db, "SELECT next_id FROM counter")) {
            return FailSql("cannot read the store's counter", false);
        }
        const int rc = counter.Step();
        if (rc != SQLITE_ROW) {
            return rc == SQLITE_DONE ? Fail("the settings file is damaged: its counter is missing",
                                            kDamagedHeadline)
                                     : FailSql("cannot read the store's counter", false);
        }
        m_nextId = sqlite3_column_int64(counter.get(), 0);
        m_nFirstNewId = m_nextId;
        m_bCounterRead = true;
        counter.Reset();
        return true;
    }

    // Turns the read transaction into the write transaction, before the first change is made.
    bool BeginWriting() {
        if (!m_bActive) {
            return false;
        }
        if (m_bWriting) {
            return true;
        }
        if (m_bWriteRefused) {
            Report(m_pRefusalHeadline, m_strRefusal);
            return false;
        }
        if (m_store.m_bReadOnly) {
            return RefuseWrites(m_store.m_pReadOnlyHeadline, m_store.m_strReadOnlyReason);
        }
        const std::int64_t deadline = NowMs() + m_store.m_nBusyTimeoutMs;
        // A statement that writes nothing but needs the write lock. SQLite does not call the
        // busy handler for a read transaction that wants to write, so the wait is here.
        // Every kind of busy but a stale snapshot passes (another writer, a recovery of the
        // WAL index by a program that has just opened the file).
        const auto busy = [](int code) {
            return (code & 0xff) == SQLITE_BUSY && code != SQLITE_BUSY_SNAPSHOT;
        };
        int rc = SQLITE_OK;
        while (busy(rc = sqlite3_exec(m_db, "DELETE FROM counter WHERE 0", nullptr, nullptr,
                                      nullptr)) &&
               NowMs() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (rc == SQLITE_OK) {
            m_bWriting = true;
            return true;
        }
        if (busy(rc)) {
            return RefuseWrites(kInUseHeadline, std::string("the settings are in use by another "
                                                            "program: ") +
                                                    sqlite3_errmsg(m_db));
        }
        if (rc != SQLITE_BUSY_SNAPSHOT) {
            return FailSql("cannot write", true);
        }
        // Another program committed after this unit began reading: the write lock comes only
        // with a newer snapshot. Take both, then check that what the caller was told still
        // holds in it.
        RollbackTransaction();
        const std::int64_t left = deadline - NowMs();
        const int savedTimeout = m_store.m_nBusyTimeoutMs;
        m_store.m_nBusyTimeoutMs = static_cast<int>(left > 0 ? left : 0);
        rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        m_store.m_nBusyTimeoutMs = savedTimeout;
        const bool locked = rc == SQLITE_OK;
        if (!locked) {
            if ((rc & 0xff) != SQLITE_BUSY) {
                return FailSql("cannot write", true);
            }
            // Go on reading in a snapshot of its own, as consistent with what was read.
            if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
                return FailSql("cannot begin", false);
            }
        }
        m_bInTransaction = true;
        if (!ReadCounter() || !Reread()) {
            return false;
        }
        if (!locked) {
            return RefuseWrites(kInUseHeadline, "the settings are in use by another program");
        }
        m_bWriting = true;
        return true;
    }

    // Re-reads every list of children this unit has read, in the current snapshot. The parts
    // the caller was told of must be unchanged (else the unit fails); the rest is replaced by
    // what is stored now. Called before any change, so the cache holds only what was read.
    bool Reread() {
        std::stable_sort(m_lookups.begin(), m_lookups.end(),
                         [](const Lookup& a, const Lookup& b) { return a.parent < b.parent; });
        std::vector<SettingsNodeId> listed;
        for (const auto& [id, node] : m_nodes) {
            if (node.childrenLoaded) {
                listed.push_back(id);
            }
        }
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::vector<Row> rows;
        for (const SettingsNodeId parent : listed) {
            if (m_nodes.find(parent) == m_nodes.end()) {
                continue;  // gone with a key that another program removed
            }
            // A buffer per list, as the views into it must stay where they are.
            std::string& buffer = m_rowBuffers.emplace_back();
            rows.clear();
            spans.clear();
            if (!ReadRows(parent, &rows, &buffer, &spans)) {
                return false;
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                rows[i].vals = std::string_view(buffer).substr(spans[i].first, spans[i].second);
            }
            if (!Replace(parent, rows)) {
                return Fail(
                    "the settings were changed by another program at the same time; "
                    "this change was not saved",
                    kChangedHeadline);
            }
        }
        if (!RecheckProbes()) {
            return m_bActive ? Fail("the settings were changed by another program at the same "
                                    "time; this change was not saved",
                                    kChangedHeadline)
                             : false;
        }
        return true;
    }

    // Replaces the list of `parent` by `rows`; false when that changes what the caller saw.
    bool Replace(SettingsNodeId parentId, const std::vector<Row>& rows) {
        Node& parent = m_nodes[parentId];
        const std::vector<SettingsNodeId> old(
            parent.order.begin() + static_cast<std::ptrdiff_t>(parent.orderStart),
            parent.order.end());
        if (parent.listWalked) {
            if (old.size() != rows.size()) {
                return false;
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (old[i] != rows[i].id || m_nodes[old[i]].name != rows[i].name) {
                    return false;
                }
            }
        }
        // Every lookup must find what it found then (the lookups are sorted by parent).
        const auto first = std::lower_bound(
            m_lookups.begin(), m_lookups.end(), parentId,
            [](const Lookup& lookup, SettingsNodeId id) { return lookup.parent < id; });
        for (auto it = first; it != m_lookups.end() && it->parent == parentId; ++it) {
            const auto row = std::lower_bound(
                rows.begin(), rows.end(), it->fold,
                [](const Row& r, const std::string& fold) { return r.fold < fold; });
            const SettingsNodeId now = row != rows.end() && row->fold == it->fold ? row->id : 0;
            if (now != it->id) {
                return false;
            }
        }
        std::vector<SettingsNodeId> order;
        order.reserve(rows.size());
        for (const Row& row : rows) {
            const bool known = m_nodes.find(row.id) != m_nodes.end();
            Node& child = m_nodes[row.id];
            if (known && child.valuesObserved && child.rawValues != row.vals) {
                return false;
            }
            child.id = row.id;
            child.parent = parentId;
            child.fold = row.fold;
            child.name = row.name;
            child.rawLoaded = true;
            child.rawValues = row.vals;
            child.valuesParsed = false;
            child.values.clear();
            child.storedKids = row.kids;
            order.push_back(row.id);
        }
        for (const SettingsNodeId id : old) {
            if (std::find(order.begin(), order.end(), id) == order.end()) {
                ForgetSubtree(id);
            }
        }
        Node& node = m_nodes[parentId];
        node.order = std::move(order);
        node.orderStart = 0;
        node.orderValid = true;
        node.mapBuilt = false;
        node.children.clear();
        return true;
    }

    // The rows below `parent` in enumeration order; their values' records are appended to
    // `buffer` at the offsets in `spans`.
    bool ReadRows(SettingsNodeId parent, std::vector<Row>* rows, std::string* buffer,
                  std::vector<std::pair<std::size_t, std::size_t>>* spans) {
        Statement& select = m_sql.selectChildren;
        if (!select.Prepare(
                m_db,
                "SELECT fold, id, name, vals, kids FROM keys WHERE parent = ?1 ORDER BY fold")) {
            return FailSql("cannot read keys", false);
        }
        select.Bind(1, parent);
        int rc = SQLITE_ROW;
        while ((rc = select.Step()) == SQLITE_ROW) {
            Row& row = rows->emplace_back();
            row.fold = ColumnBytes(select.get(), 0);
            row.id = sqlite3_column_int64(select.get(), 1);
            row.name = ColumnBytes(select.get(), 2);
            const void* raw = sqlite3_column_blob(select.get(), 3);
            const std::size_t rawSize =
                static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 3));
            spans->emplace_back(buffer->size(), rawSize);
            buffer->append(static_cast<const char*>(raw), raw != nullptr ? rawSize : 0);
            row.kids = sqlite3_column_int64(select.get(), 4);
        }
        select.Reset();
        if (rc != SQLITE_DONE) {
            return FailSql("cannot read keys", false);
        }
        return true;
    }

    // The row of the child `fold` of `parent` in the current snapshot, its values' record in a
    // buffer of the session. FALSE when it could not be read; `*found` says whether it exists.
    bool ReadRow(SettingsNodeId parent, const std::string& fold, Row* row, bool* found) {
        Statement& select = m_sql.selectChild;
        if (!select.Prepare(m_db,
                            "SELECT id, name, vals, kids FROM keys WHERE parent = ?1 AND fold = ?2")) {
            return FailSql("cannot read keys", false);
        }
        select.Bind(1, parent);
        select.Bind(2, fold);
        const int rc = select.Step();
        *found = rc == SQLITE_ROW;
        if (*found) {
            row->fold = fold;
            row->id = sqlite3_column_int64(select.get(), 0);
            row->name = ColumnBytes(select.get(), 1);
            const void* raw = sqlite3_column_blob(select.get(), 2);
            const std::string& buffer = m_rowBuffers.emplace_back(
                static_cast<const char*>(raw),
                raw != nullptr ? static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2))
                               : 0);
            row->vals = buffer;
            row->kids = sqlite3_column_int64(select.get(), 3);
        }
        select.Reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return FailSql("cannot read keys", false);
        }
        return true;
    }

    // Looks up one child by name without reading the whole list: one point query, remembered
    // for the rest of the unit. FALSE when the store could not be read.
    bool Probe(Node& parent, const std::string& fold, SettingsNodeId* id) {
        if (parent.storedKids == 0) {
            *id = 0;  // the row says the key has no children
            return true;
        }
        if (auto it = parent.probes.find(fold); it != parent.probes.end()) {
            *id = it->second;
            return true;
        }
        Row row;
        bool found = false;
        if (!ReadRow(parent.id, fold, &row, &found)) {
            return false;
        }
        *id = found ? row.id : 0;
        if (found) {
            Node& child = m_nodes[row.id];  // the map never moves `parent`
            child.id = row.id;
            child.parent = parent.id;
            child.fold = fold;
            child.name = std::move(row.name);
            child.rawLoaded = true;
            child.rawValues = row.vals;
            child.storedKids = row.kids;
        }
        parent.probes.emplace(fold, *id);
        return true;
    }

    // Checks again, in the current snapshot, every lookup by name below a key whose list this
    // unit has not read: each must find what it found then, and a key whose values the caller
    // read must hold the same values. The keys found take their rows as stored now.
    bool RecheckProbes() {
        for (const Lookup& lookup : m_lookups) {
            auto parent = m_nodes.find(lookup.parent);
            if (parent == m_nodes.end() || parent->second.childrenLoaded) {
                continue;  // checked with the parent's list
            }
            Row row;
            bool found = false;
            if (!ReadRow(lookup.parent, lookup.fold, &row, &found)) {
                return false;
            }
            if ((found ? row.id : 0) != lookup.id) {
                return false;
            }
            if (found) {
                Node& child = m_nodes[row.id];
                if (child.valuesObserved && child.rawValues != row.vals) {
                    return false;
                }
                child.name = std::move(row.name);
                child.rawValues = row.vals;
                child.valuesParsed = false;
                child.values.clear();
                child.storedKids = row.kids;
            }
        }
        return true;
    }

    void RollbackTransaction() {
        if (m_bInTransaction) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_bInTransaction = false;
        }
    }

    std::size_t ChildTotal(const Node& node) const {
        return node.mapBuilt ? node.children.size() : node.order.size() - node.orderStart;
    }

    // The id of the child at `index` (below ChildTotal) in enumeration order.
    static SettingsNodeId ChildIdAt(Node& node, std::size_t index) {
        if (!node.orderValid) {  // only after a change, when the map is built
            node.order.clear();
            node.order.reserve(node.children.size());
            for (const auto& [folded, childId] : node.children) {
                node.order.push_back(childId);
            }
            node.orderStart = 0;
            node.orderValid = true;
        }
        return node.order[node.orderStart + index];
    }

    SettingsNodeId FindChildId(Node& node, const std::string& fold) {
        if (node.mapBuilt) {
            auto it = node.children.find(fold);
            return it != node.children.end() ? it->second : 0;
        }
        auto begin = node.order.begin() + static_cast<std::ptrdiff_t>(node.orderStart);
        auto it = std::lower_bound(
            begin, node.order.end(), fold,
            [this](SettingsNodeId id, const std::string& f) { return m_nodes[id].fold < f; });
        return it != node.order.end() && m_nodes[*it].fold == fold ? *it : 0;
    }

    // The children by folded name, built from the list as read on first use.
    std::map<std::string, SettingsNodeId>& ChildMap(Node& node) {
        if (!node.mapBuilt) {
            for (std::size_t i = node.orderStart; i < node.order.size(); ++i) {
                const SettingsNodeId id = node.order[i];
                node.children.emplace_hint(node.children.end(), m_nodes[id].fold, id);
            }
            node.mapBuilt = true;
        }
        return node.children;
    }

    // The row of `node` is rewritten at the end; new rows are written whole anyway.
    void MarkDirty(Node& node) {
        if (!node.dirty) {
            node.dirty = true;
            if (!node.isNew) {
                m_dirtyNodes.push_back(node.id);
            }
        }
    }

    void RemoveChild(Node& node, const std::string& fold, SettingsNodeId id) {
        MarkDirty(node);
        if (!node.mapBuilt && node.orderStart < node.order.size() &&
            node.order[node.orderStart] == id) {
            ++node.orderStart;  // the first child of a list as read: no map needed
            return;
        }
        ChildMap(node).erase(fold);
        ChildErased(node, id);
    }

    static void ChildErased(Node& node, SettingsNodeId id) {
        if (node.orderValid && node.orderStart < node.order.size() &&
            node.order[node.orderStart] == id) {
            ++node.orderStart;
        } else {
            node.orderValid = false;
        }
    }

    // Drops a key and every cached key below it from the cache.
    void ForgetSubtree(SettingsNodeId id) {
        auto it = m_nodes.find(id);
        if (it == m_nodes.end()) {
            return;
        }
        Node& node = it->second;
        if (node.mapBuilt) {
            for (const auto& [folded, child] : node.children) {
                ForgetSubtree(child);
            }
        } else {
            for (std::size_t i = node.orderStart; i < node.order.size(); ++i) {
                ForgetSubtree(node.order[i]);
            }
        }
        for (const auto& [folded, child] : node.probes) {
            if (child != 0) {
                ForgetSubtree(child);  // found by name before the list was read
            }
        }
        EraseNode(id);
    }

    int DeleteRow(SettingsNodeId parent, const std::string& fold) {
        Statement& del = m_sql.del;
        if (!del.Prepare(m_db, "DELETE FROM keys WHERE parent = ?1 AND fold = ?2")) {
            return SQLITE_ERROR;
        }
        del.Bind(1, parent);
        del.Bind(2, fold);
        const int rc = del.Step();
        del.Reset();
        return rc;
    }

    Node* Find(SettingsNodeId id) {
        if (!m_bActive || id == 0) {
            return nullptr;
        }
        // Callers read several values of one key in a row, and a walk goes back and forth
        // between the list and its current entry: remember the last two keys found. The
        // pointers stay valid while the nodes exist, as the map never moves its elements.
        for (const FoundNode& found : m_found) {
            if (found.id == id) {
                return found.node;
            }
        }
        auto it = m_nodes.find(id);
        if (it == m_nodes.end()) {
            return nullptr;
        }
        FoundNode& slot = m_found[m_nextFound];
        m_nextFound = 1 - m_nextFound;
        slot.id = id;
        slot.node = &it->second;
        return slot.node;
    }

    void EraseNode(SettingsNodeId id) {
        for (FoundNode& found : m_found) {
            if (found.id == id) {
                found = FoundNode();
            }
        }
        m_nodes.erase(id);
    }

    // The node with its children loaded, or nullptr.
    Node* Children(SettingsNodeId id) {
        Node* node = Find(id);
        if (node == nullptr || node->childrenLoaded) {
            return node;
        }
        if (node->storedKids == 0) {
            // The row says the key has no children (as the tree delete relies on too): no
            // query, which makes asking every entry of a list for its members cheap.
            node->orderStart = 0;
            node->orderValid = true;
            node->childrenLoaded = true;
            return node;
        }
        Statement& select = m_sql.selectChildren;
        if (!select.Prepare(
                m_db,
                "SELECT fold, id, name, vals, kids FROM keys WHERE parent = ?1 ORDER BY fold")) {
            FailSql("cannot read keys", false);
            return nullptr;
        }
        select.Bind(1, id);
        // Rows come in enumeration order: the walk order is known without sorting. The values'
        // records of all rows go into one buffer that lives as long as the session.
        std::vector<SettingsNodeId> order;
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::string& buffer = m_rowBuffers.emplace_back();
        // The row's count of children sizes the cache once instead of growing it row by row
        // (bounded, as the count comes from the file).
        if (node->storedKids > 0) {
            m_nodes.reserve(m_nodes.size() + static_cast<std::size_t>(std::min<std::int64_t>(
                                                 node->storedKids, kMaxReservedKids)));
            order.reserve(static_cast<std::size_t>(
                std::min<std::int64_t>(node->storedKids, kMaxReservedKids)));
        }
        int rc = SQLITE_ROW;
        while ((rc = select.Step()) == SQLITE_ROW) {
            const SettingsNodeId childId = sqlite3_column_int64(select.get(), 1);
            Node& child = m_nodes[childId];
            child.id = childId;
            child.parent = id;
            child.fold = ColumnBytes(select.get(), 0);
            child.name = ColumnBytes(select.get(), 2);
            const void* raw = sqlite3_column_blob(select.get(), 3);
            const std::size_t rawSize =
                static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 3));
            spans.emplace_back(buffer.size(), rawSize);
            buffer.append(static_cast<const char*>(raw), raw != nullptr ? rawSize : 0);
            child.rawLoaded = true;
            child.storedKids = sqlite3_column_int64(select.get(), 4);
            order.push_back(childId);
        }
        select.Reset();
        if (rc != SQLITE_DONE) {
            FailSql("cannot read keys", false);
            return nullptr;
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            m_nodes[order[i]].rawValues =
                std::string_view(buffer).substr(spans[i].first, spans[i].second);
        }
        node = &m_nodes[id];
        node->order = std::move(order);
        node->orderStart = 0;
        node->orderValid = true;
        node->childrenLoaded = true;
        return node;
    }

    ValueMap* Values(SettingsNodeId id, bool forWrite) {
        Node* node = Find(id);
        if (node == nullptr) {
            return nullptr;
        }
        if (!node->valuesParsed) {
            if (!DecodeValues(node->rawValues, &node->values)) {
                Fail("the settings file is damaged: the values of key \"" + node->name +
                         "\" cannot be read",
                     kDamagedHeadline);
                return nullptr;
            }
            node->valuesParsed = true;  // rawValues stays: the record as read
        }
        if (forWrite) {
            MarkDirty(*node);
        } else {
            node->valuesObserved = true;
        }
        return &node->values;
    }

    // Writes the new keys and the changed values; the transaction does the rest.
    bool Flush() {
        // In the table's own order, so that the rows are appended rather than scattered: by
        // parent, and below each parent in its children's order, which the map already has.
        std::vector<SettingsNodeId> parents;
        for (const SettingsNodeId id : m_newNodes) {
            auto it = m_nodes.find(id);
            if (it != m_nodes.end() && (parents.empty() || parents.back() != it->second.parent)) {
                parents.push_back(it->second.parent);  // else created and deleted again
            }
        }
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        std::vector<const Node*> fresh;
        fresh.reserve(m_newNodes.size());
        for (const SettingsNodeId parent : parents) {
            if (auto found = m_nodes.find(parent); found != m_nodes.end()) {
                for (const auto& [folded, id] : ChildMap(found->second)) {
                    if (const Node& node = m_nodes[id]; node.isNew) {
                        fresh.push_back(&node);
                    }
                }
            }
        }
        // Several rows per statement, so that the work of a statement is paid once a batch.
        std::vector<std::string> records(kInsertBatch);
        for (std::size_t at = 0; at < fresh.size();) {
            const std::size_t n = fresh.size() - at >= kInsertBatch ? kInsertBatch : 1;
            Statement& statement = n == kInsertBatch ? m_sql.insertBatch : m_sql.insert;
            if (!statement.Prepare(m_db, InsertSql(n).c_str())) {
                return FailSql("cannot prepare an insert", true);
            }
            for (std::size_t k = 0; k < n; ++k) {
                const Node& node = *fresh[at + k];
                EncodeValues(node.values, &records[k]);
                const int column = static_cast<int>(k) * 6;
                statement.Bind(column + 1, node.parent);
                statement.Bind(column + 2, node.fold);
                statement.Bind(column + 3, node.id);
                statement.Bind(column + 4, node.name);
                statement.Bind(column + 5, records[k]);
                statement.Bind(column + 6, static_cast<std::int64_t>(ChildTotal(node)));
            }
            const int rc = statement.Step();
            statement.Reset();
            if (rc != SQLITE_DONE) {
                return FailSql("cannot write a key", true);
            }
            at += n;
        }
        std::string values;
        Statement& update = m_sql.update;
        if (!update.Prepare(
                m_db, "UPDATE keys SET vals = ?3, kids = ?4 WHERE parent = ?1 AND fold = ?2")) {
            return FailSql("cannot prepare an update", true);
        }
        for (const SettingsNodeId id : m_dirtyNodes) {
            auto it = m_nodes.find(id);
            if (it == m_nodes.end()) {
                continue;
            }
            const Node& node = it->second;
            if (node.valuesParsed) {
                EncodeValues(node.values, &values);
            } else {
                values.assign(node.rawValues);
            }
            update.Bind(1, node.parent);
            update.Bind(2, node.fold);
            update.Bind(3, values);
            update.Bind(4, node.childrenLoaded ? static_cast<std::int64_t>(ChildTotal(node))
                                               : node.storedKids);
            const int rc = update.Step();
            update.Reset();
            if (rc != SQLITE_DONE) {
                return FailSql("cannot write values", true);
            }
        }
        // This store's mark: it has changed the file and not closed it yet.
        if (!m_store.m_bWritersTable &&
            sqlite3_exec(m_db, kCreateWriters, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return FailSql("cannot write", true);
        }
        Statement& mark = m_sql.mark;
        if (!mark.Prepare(m_db, "INSERT OR IGNORE INTO writers VALUES(?1)")) {
            return FailSql("cannot prepare a write", true);
        }
        mark.Bind(1, m_store.m_nWriterToken);
        const int marked = mark.Step();
        mark.Reset();
        if (marked != SQLITE_DONE) {
            return FailSql("cannot write", true);
        }
        if (m_nextId != m_nFirstNewId) {
            Statement& counter = m_sql.writeCounter;
            if (!counter.Prepare(m_db, "UPDATE counter SET next_id = ?1")) {
                return FailSql("cannot prepare the counter", true);
            }
            counter.Bind(1, m_nextId);
            if (counter.Step() != SQLITE_DONE) {
                return FailSql("cannot write the counter", true);
            }
        }
        return true;
    }

    CSqliteSettingsStore& m_store;
    sqlite3* m_db;
    bool m_bActive = false;
    bool m_bInTransaction = false;
    bool m_bWriting = false;  // the transaction holds the write lock
    bool m_bWriteRefused = false;
    std::string m_strRefusal;
    const char* m_pRefusalHeadline = kAccessHeadline;
    std::string m_strLastError;
    SystemError m_failure;
    // The cached keys of a session come and go together: a pool hands out their storage
    // without a system allocation each and releases it at once when the session ends.
    std::pmr::unsynchronized_pool_resource m_nodePool;
    std::pmr::unordered_map<SettingsNodeId, Node> m_nodes{&m_nodePool};
    std::deque<std::string> m_rowBuffers;
    struct FoundNode {
        SettingsNodeId id = 0;
        Node* node = nullptr;
    };
    FoundNode m_found[2];
    int m_nextFound = 0;            // the slot replaced by the next miss
    std::vector<Lookup> m_lookups;  // before the write lock
    std::vector<SettingsNodeId> m_newNodes;
    std::vector<SettingsNodeId> m_dirtyNodes;
    SettingsNodeId m_nextId = 0;
    SettingsNodeId m_nFirstNewId = 0;
    Statements& m_sql;
    bool m_bCounterRead = false;  // m_nextId holds the stored counter
};

CSqliteSettingsStore::CSqliteSettingsStore(std::string path, int lockTimeoutMs)
    : m_strPath(std::move(path)),
      m_nBusyTimeoutMs(lockTimeoutMs),
      m_pStatements(std::make_unique<Statements>()) {
    // The mark this store leaves while it has changes in the file: random, so that programs
    // running at once (and their pids, reused after a crash) never share one.
    std::random_device random;
    m_nWriterToken =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(random()) << 31 ^ random());
    if (!Open()) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

CSqliteSettingsStore::~CSqliteSettingsStore() {
    m_pStatements.reset();  // a connection closes only when its statements are gone
    if (m_db != nullptr && m_bMarked) {
        // A clean end: this store's mark goes. Where that cannot be done now (another program
        // holds the write lock past the wait, a full disk), the next open checks the whole
        // file, which costs only time.
        sqlite3_stmt* unmark = nullptr;
        if (sqlite3_prepare_v2(m_db, "DELETE FROM writers WHERE token = ?1", -1, &unmark,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(unmark, 1, m_nWriterToken);
            sqlite3_step(unmark);
        }
        sqlite3_finalize(unmark);
    }
    sqlite3_close(m_db);
}

void CSqliteSettingsStore::SetError(const std::string& problem) {
    SetFailure(kAccessHeadline, problem);
}

void CSqliteSettingsStore::SetFailure(const std::string& headline, const std::string& reason) {
    m_strLastError = m_strPath + ": " + reason;
    m_lastFailure.m_strText = headline + " (" + SystemNameToSjis(m_strPath) + ")";
    m_lastFailure.m_strOsReason = reason;
}

bool CSqliteSettingsStore::Open() {
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(m_strPath, statusError);
    const bool exists = std::filesystem::exists(status);
    if (exists && !std::filesystem::is_regular_file(status)) {
        SetError("not a regular file");
        return false;
    }
    std::string problem;
    if (exists && std::filesystem::file_size(m_strPath, statusError) > 0 && !statusError &&
        !FileStartsLikeSqlite(m_strPath, &problem)) {
        SetError(problem);
        return false;
    }
    // A rollback journal next to the file is either a transaction running right now (as while
    // another program creates the store) or one left by a program that crashed: a foreign
    // database, since ours runs in WAL mode from its creation on, and opening it would play
    // the journal back into that file. Wait for the first kind to end.
    const auto journalPresent = [this] {
        std::error_code ec;
        return std::filesystem::file_size(m_strPath + "-journal", ec) > 0 && !ec;
    };
    for (int waited = 0; exists && journalPresent(); waited += 10) {
        if (waited >= m_nBusyTimeoutMs) {
            SetError(
                "another program's database with an unfinished journal, not a settings "
                "file (it was left unchanged)");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A store and its sessions are used from one thread, so the connection needs no mutex of
    // its own: every column read of a walk would otherwise lock and unlock one.
    int flags = m_bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = m_strPath;
    if (m_bReadOnlyRetry) {
        std::error_code ec;
        if (std::filesystem::file_size(m_strPath + "-wal", ec) == 0 || ec) {
            // Nothing pending beside the file, and in a folder no one can write no program can
            // add anything: read the file as it is, without the lock files SQLite cannot make.
            name = ImmutableUri(m_strPath);
            flags |= SQLITE_OPEN_URI;
        }
    }
    if (sqlite3_open_v2(name.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (m_db == nullptr) {
            SetError("cannot open: out of memory");
            return false;
        }
        sqlite3_extended_result_codes(m_db, 1);
        const Trouble trouble = ClassifyLast(m_db, !exists);
        SetFailure(HeadlineOf(trouble), SqlProblem(m_db, trouble, "cannot open"));
        return false;
    }
    // SQLite opens a file it may not write for reading only.
    m_bReadOnly = m_bReadOnly || sqlite3_db_readonly(m_db, "main") == 1;
    // Only reads until the file is known to be ours, and closing must not move another
    // program's pending WAL changes into its file.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, &CSqliteSettingsStore::WaitWhileBusy, this);

    auto pragmaInt = [this](const char* sql, std::int64_t* out) {
        sqlite3_stmt* stmt = nullptr;
        bool ok = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
                  sqlite3_step(stmt) == SQLITE_ROW;
        if (ok) {
            *out = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return ok;
    };
    // The three marks are read in one statement, so in one snapshot: another program may be
    // creating the store at this moment.
    std::int64_t applicationId = 0, version = 0, objects = 0;
    sqlite3_stmt* marks = nullptr;
    bool read = sqlite3_prepare_v2(m_db,
                                   "SELECT (SELECT application_id FROM pragma_application_id),"
                                   " (SELECT user_version FROM pragma_user_version),"
                                   " (SELECT count(*) FROM sqlite_master)",
                                   -1, &marks, nullptr) == SQLITE_OK &&
                sqlite3_step(marks) == SQLITE_ROW;
    if (read) {
        applicationId = sqlite3_column_int64(marks, 0);
        version = sqlite3_column_int64(marks, 1);
        objects = sqlite3_column_int64(marks, 2);
    }
    sqlite3_finalize(marks);
    if (!read) {
        const int code = sqlite3_extended_errcode(m_db);
        const int primary = code & 0xff;
        const int osError = OsErrorOf(m_db);
        const Trouble trouble = Classify(code, osError, false);
        if (exists && !m_bReadOnlyRetry && trouble != Trouble::Damaged &&
            trouble != Trouble::Other) {
            // The file is there, but SQLite could not make or grow the files it keeps beside a
            // WAL database (a folder or medium this process may not write, a full disk, an
            // I/O error there): reading needs none of them, so read the file as it is.
            m_strOpenProblem = SqlProblem(m_db, Trouble::Other, "");  // SQLite's and the OS's
            if (trouble == Trouble::DiskFull) {
                m_pReadOnlyHeadline = kDiskFullHeadline;
                m_strReadOnlyReason = "the disk is full; changes cannot be saved (" +
                                      m_strOpenProblem + ")";
            } else if (OsErrorIs(osError, std::errc::read_only_file_system)) {
                m_pReadOnlyHeadline = kReadOnlyHeadline;
                m_strReadOnlyReason =
                    "the settings file is on a read-only file system; changes cannot be saved";
            } else if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                       trouble == Trouble::ReadOnly) {
                m_pReadOnlyHeadline = kReadOnlyHeadline;
                m_strReadOnlyReason = "the settings file is read-only; changes cannot be saved";
            } else {
                m_pReadOnlyHeadline = kCannotWriteHeadline;
                m_strReadOnlyReason =
                    "cannot write beside the settings file; changes cannot be saved (" +
                    m_strOpenProblem + ")";
            }
            sqlite3_close(m_db);
            m_db = nullptr;
            return OpenReadOnly();
        }
        if (trouble == Trouble::Damaged) {
            SetFailure(kDamagedHeadline,
                       std::string("damaged or not a settings file (it was left unchanged): ") +
                           sqlite3_errmsg(m_db));
        } else {
            // Never "damaged": the file may well be whole, and must not be thrown away.
            std::string reason = SqlProblem(m_db, Trouble::CannotRead, "");
            if (!m_strOpenProblem.empty()) {
                reason += "; before that: " + m_strOpenProblem;
            }
            SetFailure(kCannotReadHeadline, reason + " (the file was left unchanged)");
        }
        return false;
    }
    if (applicationId == 0 && version == 0 && objects == 0) {
        return Initialize();
    }
    if (applicationId != kSettingsApplicationId) {
        SetError("another program's database, not a settings file (it was left unchanged)");
        return false;
    }
    if (version != kSettingsSchemaVersion) {
        SetError("settings of an unknown version " + std::to_string(version) +
                 " (the file was left unchanged)");
        return false;
    }
    // The whole file is read only after an unclean end: when a program that changed it did
    // not close it (its mark is left), or when the file comes from a version that kept no
    // marks. A clean file costs two small reads, however large it is.
    std::int64_t writersTable = 0, writers = 1;
    if (pragmaInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'writers'",
                  &writersTable) &&
        writersTable == 1) {
        m_bWritersTable = true;
        if (!pragmaInt("SELECT count(*) FROM writers", &writers)) {
            writers = 1;
        }
    }
    const bool unclean = writers > 0;
    if (unclean) {
        m_bCheckedAtOpen = true;
        std::string found;
        const char* headline = nullptr;
        if (!QuickCheck(m_db, &found, &headline)) {
            SetFailure(headline, found);
            return false;
        }
    }
    std::int64_t top = 0;
    if (!pragmaInt("SELECT count(*) FROM keys WHERE parent = 0 AND id = 1", &top)) {
        const Trouble trouble = ClassifyLast(m_db, false);
        SetFailure(HeadlineOf(trouble),
                   SqlProblem(m_db, trouble, "cannot read the top key") +
                       " (the file was left unchanged)");
        return false;
    }
    if (top != 1) {
        SetFailure(kDamagedHeadline,
                   "the settings file is damaged (it was left unchanged): its top key is missing");
        return false;
    }
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!SetUpConnection()) {
        return false;
    }
    if (m_bReadOnly) {
        if (m_pReadOnlyHeadline == nullptr) {
            m_pReadOnlyHeadline = kReadOnlyHeadline;
            m_strReadOnlyReason = "the settings file is read-only; changes cannot be saved";
        }
        SetFailure(m_pReadOnlyHeadline, m_strReadOnlyReason);
    } else if (unclean) {
        ClearWriterMarks();
    }
    return true;
}

void CSqliteSettingsStore::ClearWriterMarks() {
    // The file was found whole: the marks left behind go, and with them those of programs still
    // running, which put theirs back at their next change. Nothing waits here: when another
    // program holds the write lock the marks stay, and the next open checks once more.
    const int savedTimeout = m_nBusyTimeoutMs;
    m_nBusyTimeoutMs = 0;
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateWriters +
                            "; DELETE FROM writers; COMMIT";
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        m_bWritersTable = true;
    } else if (sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    m_nBusyTimeoutMs = savedTimeout;
}

bool CSqliteSettingsStore::OpenReadOnly() {
    m_bReadOnly = true;
    m_bReadOnlyRetry = true;
    return Open();
}

bool CSqliteSettingsStore::Initialize() {
    // WAL first, so that not even the creation runs with a rollback journal.
    if (!SwitchToWal()) {
        return false;
    }
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Trouble trouble = ClassifyLast(m_db, true);
        SetFailure(HeadlineOf(trouble), SqlProblem(m_db, trouble, "cannot create the settings file"));
        return false;
    }
    // Another process may have created the store while this one waited for the lock.
    sqlite3_stmt* stmt = nullptr;
    std::int64_t objects = -1;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        objects = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    const std::string setup = std::string(kCreateSchema) +
                              "PRAGMA application_id = " + std::to_string(kSettingsApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSettingsSchemaVersion) +
                              ";";
    if (objects < 0 ||
        (objects == 0 &&
         sqlite3_exec(m_db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ||
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Trouble trouble = ClassifyLast(m_db, true);
        SetFailure(HeadlineOf(trouble), SqlProblem(m_db, trouble, "cannot create the settings file"));
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (objects > 0) {
        // Made by someone else meanwhile: check it like any existing file.
        sqlite3_close(m_db);
        m_db = nullptr;
        return Open();
    }
    m_bWritersTable = true;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SetUpConnection();
}

bool CSqliteSettingsStore::SetUpConnection() {
    // A store opened for reading never writes, so its journal mode does not matter (and a file
    // read without lock files reports none).
    if (!m_bReadOnly && !SwitchToWal()) {
        return false;
    }
    if (sqlite3_exec(m_db, kConnectionSetup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Trouble trouble = ClassifyLast(m_db, true);
        SetFailure(HeadlineOf(trouble), SqlProblem(m_db, trouble, "cannot set up the settings file"));
        return false;
    }
    return true;
}

bool CSqliteSettingsStore::SwitchToWal() {
    // Switching to WAL needs the file to itself for a moment and does not wait for a busy
    // file on its own; two programs creating the store at once meet here. The mode is kept in
    // the file, so finding it already set (by the other program) is as good.
    const auto journalMode = [this](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return mode;
    };
    for (int waited = 0; journalMode("PRAGMA journal_mode = WAL") != "wal"; waited += 10) {
        if (journalMode("PRAGMA journal_mode") == "wal") {
            break;
        }
        if (waited >= m_nBusyTimeoutMs) {
            const Trouble trouble = ClassifyLast(m_db, true);
            SetFailure(HeadlineOf(trouble),
                       SqlProblem(m_db, trouble, "cannot set up the settings file"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::shared_ptr<ISettingsSession> CSqliteSettingsStore::BeginSession() {
    if (std::shared_ptr<Session> active = m_active.lock();
        active != nullptr && active->IsActive()) {
        return active;
    }
    auto session = std::make_shared<Session>(*this);
    if (session->IsActive()) {
        m_active = session;
    }
    return session;
}

int CSqliteSettingsStore::WaitWhileBusy(void* store, int attempt) {
    auto* self = static_cast<CSqliteSettingsStore*>(store);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (attempt == 0) {
        self->m_nBusySinceMs = now;
    }
    if (now - self->m_nBusySinceMs >= self->m_nBusyTimeoutMs) {
        return 0;
    }
    // Short steps: another program that commits and begins its next unit of work at once
    // leaves the lock free only for a moment, and SQLite's own waits, which grow to 100 ms,
    // would keep missing it for the whole of that program's run.
    std::this_thread::sleep_for(std::chrono::microseconds(attempt < 50 ? 200 : 1000));
    return 1;
}

std::string CSqliteSettingsStore::LastError() const {
    return m_strLastError;
}

SystemError CSqliteSettingsStore::LastFailure() const {
    return m_lastFailure;
}

bool CSqliteSettingsStore::IsReadOnly() const {
    return m_bReadOnly;
}

bool CSqliteSettingsStore::IsUsable() const {
    return m_db != nullptr;
}

std::vector<std::string> CSqliteSettingsStore::OpenFiles() const {
    std::vector<std::string> files;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        files.push_back(SystemNameToSjis(m_strPath + suffix));
    }
    return files;
}

bool CSqliteSettingsStore::CheckedAtOpen() const {
    return m_bCheckedAtOpen;
}

bool CSqliteSettingsStore::CheckIntegrity(std::string* problem) {
    if (m_db == nullptr) {
        *problem = m_strLastError;
        return false;
    }
    const char* headline = nullptr;
    std::string found;
    if (!QuickCheck(m_db, &found, &headline)) {
        *problem = m_strPath + ": " + found;
        return false;
    }
    // What SQLite does not know of: the top key, the counter ahead of every id, and every
    // key's record of values.
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT (SELECT count(*) FROM keys WHERE parent = 0 AND id = 1),"
                                " (SELECT max(id) FROM keys) < (SELECT min(next_id) FROM counter)",
                                -1, &rows, nullptr);
    std::string damage;
    if (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        if (sqlite3_column_int64(rows, 0) != 1) {
            damage = "its top key is missing";
        } else if (sqlite3_column_int64(rows, 1) != 1) {
            damage = "its counter is behind its keys";
        }
        rc = SQLITE_DONE;
    }
    sqlite3_finalize(rows);
    rows = nullptr;
    if (rc == SQLITE_DONE && damage.empty()) {
        rc = sqlite3_prepare_v2(m_db, "SELECT name, vals FROM keys", -1, &rows, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            ValueMap values;
            if (!DecodeValues(ColumnBytes(rows, 1), &values)) {
                damage = "the values of key \"" + ColumnBytes(rows, 0) + "\" cannot be read";
                rc = SQLITE_DONE;
                break;
            }
            rc = SQLITE_OK;
        }
        sqlite3_finalize(rows);
    }
    if (rc != SQLITE_DONE) {
        const Trouble trouble = ClassifyLast(m_db, false);
        *problem = m_strPath + ": " + SqlProblem(m_db, trouble, "cannot check it");
        return false;
    }
    if (!damage.empty()) {
        *problem = m_strPath + ": the settings file is damaged: " + damage;
        return false;
    }
    return true;
}

const std::string& CSqliteSettingsStore::Path() const {
    return m_strPath;
}

}  // namespace tessora
