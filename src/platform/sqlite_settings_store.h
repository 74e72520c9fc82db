#pragma once
/// The settings store in an SQLite database file: the store the program uses.
///
/// One session is one transaction, so a list rewrite is all-or-nothing for every reader. It
/// begins as a read transaction, which never waits for another program's unit of work (WAL
/// readers read the last commit), and takes the write lock at its first change, waiting up to
/// kSettingsLockTimeoutMs for another program's unit of work to end. A change that cannot get
/// the lock in that time fails, and the session and the store report "the settings are in use
/// by another program" through LastFailure(). When another program committed after the session
/// began reading, the session re-reads what it has read under the write lock: when that is
/// unchanged it goes on as if it had begun then, otherwise the change fails with a reason and
/// nothing of the unit is written. The database runs in WAL mode with synchronous FULL, so a
/// committed session survives a crash or power loss and a killed process leaves the file as
/// its last commit left it.
///
/// A store whose file or folder cannot be written (a read-only file, a read-only medium, a full
/// disk that leaves no room for the files SQLite keeps beside it) opens read-only: IsReadOnly()
/// is true, LastError() and LastFailure() say which, reads work and every change fails with
/// that reason. Failures say what happened: "the disk is full", "cannot read", "cannot write",
/// "read-only"; only a file SQLite finds malformed (or whose own records cannot be read) is
/// "damaged".
///
/// Opening reads only what it needs; the whole file is checked (PRAGMA quick_check) only after
/// an unclean end. A store that changes the file leaves a mark in it (a row of the table
/// `writers`, put in with its first change) and takes it out when it is destroyed; a mark found
/// at open means a program ended without closing the file, and the check runs, after which the
/// marks are cleared. CheckIntegrity() runs the check on request (tessora-reg check).
///
/// A file that is not one of our stores (another program's SQLite database, any other file) or
/// that is damaged is never written: the store reports the file and the problem through
/// LastError(), and its sessions have no Top, so every read yields its default. A missing (or
/// empty) file is created as a new store.
///
/// A store and its sessions belong to the thread that uses them (its connection has no mutex).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessora {

/// How long a change waits for another process's unit of work before it fails: short, as the
/// editor waits while it does.
inline constexpr int kSettingsLockTimeoutMs = 2000;

/// The value of PRAGMA application_id that marks our settings databases ("TsSt").
inline constexpr int kSettingsApplicationId = 0x54735374;
/// The layout version kept in PRAGMA user_version. A file of a later version is refused.
inline constexpr int kSettingsSchemaVersion = 1;

class CSqliteSettingsStore : public ISettingsStore {
  public:
    /// Opens (or creates) the store in `path`. Check IsUsable() or LastError() afterwards.
    /// `lockTimeoutMs` is how long a change waits for another process's unit of work.
    explicit CSqliteSettingsStore(std::string path, int lockTimeoutMs = kSettingsLockTimeoutMs);
    ~CSqliteSettingsStore() override;
    CSqliteSettingsStore(const CSqliteSettingsStore&) = delete;
    CSqliteSettingsStore& operator=(const CSqliteSettingsStore&) = delete;

    /// A session in its own transaction, or the session still alive in this process. When the
    /// store is not usable, or the transaction cannot begin, the session has no Top and
    /// LastError() says why. The store must outlive its sessions.
    std::shared_ptr<ISettingsSession> BeginSession() override;

    /// "<path>: <problem>" for the last failure to open, begin, write or commit; empty when
    /// none.
    std::string LastError() const override;
    /// The same failure with a Shift_JIS headline naming the file and SQLite's text (or the
    /// store's own problem) as the reason.
    SystemError LastFailure() const override;
    bool IsReadOnly() const override;

    /// The database file and the files SQLite keeps beside it ("-wal", "-shm", "-journal"),
    /// whether or not they exist at the moment, as Shift_JIS names (platform/file_names.h).
    std::vector<std::string> OpenFiles() const override;

    /// Reads the whole file (SQLite's quick_check, then the store's own records). TRUE when
    /// nothing is wrong; otherwise `*problem` is "<path>: <what is wrong>" (damage, or what
    /// kept the check from reading).
    bool CheckIntegrity(std::string* problem) override;

    /// TRUE when the file was opened as a settings store.
    bool IsUsable() const;
    /// TRUE when opening read the whole file to look for damage: after an unclean end (a
    /// program that had changed the file ended without closing it) or for a file of an
    /// earlier version without the marks that tell.
    bool CheckedAtOpen() const;
    const std::string& Path() const;

  private:
    class Session;
    friend class Session;
    struct Statements;

    bool Open();
    bool Initialize();
    bool SetUpConnection();
    bool SwitchToWal();
    bool OpenReadOnly();
    void ClearWriterMarks();
    void SetError(const std::string& problem);
    /// Records a failure: `headline` is Shift_JIS text before the file's name, `reason` the
    /// problem (SQLite's text or the store's own).
    void SetFailure(const std::string& headline, const std::string& reason);
    /// sqlite3 busy handler: retries in short steps until the lock timeout has passed.
    static int WaitWhileBusy(void* store, int attempt);

    std::string m_strPath;
    int m_nBusyTimeoutMs;
    bool m_bReadOnly = false;
    // Why changes are refused in a store opened for reading (a read-only file or medium, a full
    // disk); the headline is Shift_JIS.
    const char* m_pReadOnlyHeadline = nullptr;
    std::string m_strReadOnlyReason;
    std::string m_strOpenProblem;  // why the first open for writing failed
    bool m_bCheckedAtOpen = false;
    bool m_bWritersTable = false;  // the table of writers' marks exists in the file
    bool m_bMarked = false;        // this store's mark is in the file: remove it when closing
    std::int64_t m_nWriterToken = 0;
    bool m_bReadOnlyRetry = false;  // opened again for reading after a read-write open failed
    SystemError m_lastFailure;
    std::int64_t m_nBusySinceMs = 0;  // when the current wait for the file's lock began
    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_pStatements;  // of m_db
    std::weak_ptr<Session> m_active;
    std::string m_strLastError;
};

}  // namespace tessora
