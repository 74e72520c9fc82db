#pragma once
/// The settings store in an SQLite database file: the store the program uses.
///
/// One session is one write transaction (BEGIN IMMEDIATE), so a list rewrite is all-or-nothing
/// for every reader, and several running editors take turns: a session waits up to
/// kSettingsBusyTimeoutMs for another process's unit of work to end. The database runs in WAL
/// mode with synchronous FULL, so a committed session survives a crash or power loss and a
/// killed process leaves the file as its last commit left it.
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

/// How long a session waits for another process's unit of work before it gives up.
inline constexpr int kSettingsBusyTimeoutMs = 10000;

/// The value of PRAGMA application_id that marks our settings databases ("TsSt").
inline constexpr int kSettingsApplicationId = 0x54735374;
/// The layout version kept in PRAGMA user_version. A file of a later version is refused.
inline constexpr int kSettingsSchemaVersion = 1;

class CSqliteSettingsStore : public ISettingsStore {
  public:
    /// Opens (or creates) the store in `path`. Check IsUsable() or LastError() afterwards.
    /// `busyTimeoutMs` is how long a session waits for another process's unit of work.
    explicit CSqliteSettingsStore(std::string path, int busyTimeoutMs = kSettingsBusyTimeoutMs);
    ~CSqliteSettingsStore() override;
    CSqliteSettingsStore(const CSqliteSettingsStore&) = delete;
    CSqliteSettingsStore& operator=(const CSqliteSettingsStore&) = delete;

    /// A session in its own transaction, or the session still alive in this process. When the
    /// store is not usable, or the transaction cannot begin (another process holds the store
    /// longer than the busy timeout), the session has no Top and LastError() says why.
    /// The store must outlive its sessions.
    std::shared_ptr<ISettingsSession> BeginSession() override;

    /// "<path>: <problem>" for the last failure to open, begin or commit; empty when none.
    std::string LastError() const override;

    /// The database file and the files SQLite keeps beside it ("-wal", "-shm", "-journal"),
    /// whether or not they exist at the moment, as Shift_JIS names (platform/file_names.h).
    std::vector<std::string> OpenFiles() const override;

    /// TRUE when the file was opened as a settings store.
    bool IsUsable() const;
    const std::string& Path() const;

  private:
    class Session;
    friend class Session;

    bool Open();
    bool Initialize();
    bool SetUpConnection();
    bool SwitchToWal();
    void SetError(const std::string& problem);
    /// sqlite3 busy handler: retries in short steps until the busy timeout has passed.
    static int WaitWhileBusy(void* store, int attempt);

    std::string m_strPath;
    int m_nBusyTimeoutMs;
    std::int64_t m_nBusySinceMs = 0;  // when the current wait for the file's lock began
    sqlite3* m_db = nullptr;
    std::weak_ptr<Session> m_active;
    std::string m_strLastError;
};

}  // namespace tessora
