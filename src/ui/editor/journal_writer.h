#pragma once
/// CJournalWriter: keeps the recovery journal (core/app/recovery_journal.h) of the document's
/// message. Edits of the body and the fields start a timer: the journal is written once the
/// user has paused 4 s, or after 200 changed characters as soon as the event loop runs (never
/// inside an edit), through the safe writer (readable by the user alone, 0600; every write
/// replaces it whole). Save, New, Open and a clean exit (RemoveJournal, called by the
/// application when the frame closes) remove it. A journal that cannot be written is told once
/// in the status bar.
///
/// At start-up FindJournals() lists what an earlier run left for this message, and
/// OfferJournals() asks the user about each: recover (the journal's text replaces the
/// message's and the journal is this run's from then on), open without it (the journal stays:
/// this run journals beside it in the state folder, and Save or a clean exit removes both; a
/// journal of another message, a new one's, stays for a later start), or discard (removed).
/// Nothing else is removed that this run did not write or recover.
///
/// Whose it is: the run holds the lock of every journal it writes, recovered or kept (the
/// lock file beside it, core/app/recovery_journal.h) until it removes the journal; the
/// system lets the lock go when the run ends, a kill included. A journal whose lock another
/// editor holds is a live editor's: it is not offered, and this run journals elsewhere (the
/// message's name in the state folder, and when that is taken too a new message's name). A
/// lock that cannot be taken never stops the journal: it is written anyway and that is told
/// once in the status bar.
///
/// The journal may lie where other users can write (beside a message in a shared or temporary
/// folder): it is read only when it is the user's own regular file reached without a link,
/// and written through IFileSystem::WriteOwnFileReplacing (0600, a link at its name replaced,
/// never followed). When this run removes a journal an earlier run left (recovered, kept or
/// discarded), it also removes the hidden temporary files a writer of it killed before its
/// rename left beside it; the lock it holds then says no running writer owns them.
///
/// Names are Shift_JIS; the state folder is created when a journal first goes there.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/recovery_journal.h"
#include "core/system/file_locks.h"
#include "core/system/system_error.h"

class QStatusBar;

namespace tessora {

class CTessoraDoc;

class CJournalWriter : public QObject {
    Q_OBJECT
  public:
    /// `stateFolder` (Shift_JIS; empty: none) holds the journals that do not go beside their
    /// message; `temporaryFolders` (Shift_JIS) are the folders whose messages are temporary
    /// files of a mailer. `doc` must outlive the writer.
    CJournalWriter(CTessoraDoc& doc, std::string stateFolder,
                   std::vector<std::string> temporaryFolders, QObject* parent = nullptr);

    /// Where a failure is told (may be null: nowhere).
    void SetStatusBar(QStatusBar* bar);
    /// The locks to use instead of the system's (tests); `locks` must outlive the writer.
    /// Call before anything is found or written.
    void SetFileLocks(IFileLocks& locks) { m_pLocks = &locks; }

    /// One journal found at start-up.
    struct Found {
        std::string m_strPath;     ///< the journal file (Shift_JIS)
        RecoveryJournal m_journal;
    };
    /// The journals an earlier run left for the document's message, newest first: for an
    /// opened message its journal beside it or in the state folder; for a new message, and for
    /// a message in a temporary folder, also the new messages' journals and those of temporary
    /// messages whose file is gone (nobody will start on them again). A journal whose lock
    /// another editor holds is left out without a word; the ones given are locked by this run
    /// until OfferJournals has asked about them. A journal that cannot be read, is damaged or
    /// is no regular file of the user's own is named with its reason through the prompts and
    /// left alone.
    std::vector<Found> FindJournals();
    /// Asks about each journal FindJournals() gives until one is recovered.
    void OfferJournals();

    /// Writes the journal now when there are edits it does not hold yet. False when writing
    /// failed (told in the status bar the first time).
    bool WriteNow();
    /// Removes the journal this run wrote or recovered; nothing is pending afterwards.
    void RemoveJournal();
    /// The journal this run writes to; empty before the first write.
    const std::string& JournalPath() const { return m_strTarget; }

  private:
    void OnEdit(qint64 chars);
    void Schedule();
    std::string NaturalTarget(std::int64_t nowSecs) const;
    bool EnsureStateFolder();
    bool WriteTo(const std::string& path, const std::string& bytes, SystemError* error);
    void TellOnce(bool& told, const QString& text);

    /// What taking a journal's lock gave.
    enum class Claim {
        Own,        ///< this run holds it
        Unlocked,   ///< no lock to be had (`error` says why): the run goes on without one
        Elsewhere,  ///< another editor that is running holds it: the journal is that one's
    };
    /// Takes the lock of `journal` for this run; Own at once when the run holds it already.
    Claim ClaimJournal(const std::string& journal, SystemError* error);
    /// TRUE for this run's journal and the ones it recovered or keeps.
    bool ReliesOn(const std::string& journal) const;
    /// Lets the lock of `journal` go, its lock file removed first (the journal stays).
    void LetGo(const std::string& journal);
    /// Removes the temporary files a writer of `journal` killed before its rename left beside
    /// it, when this run holds the journal's lock (see IsReplacingTemporaryName).
    void RemoveLeftovers(const std::string& journal);

    CTessoraDoc& m_doc;
    std::string m_strStateFolder;
    std::vector<std::string> m_temporaryFolders;
    QPointer<QStatusBar> m_pStatus;
    CJournalSchedule m_schedule;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::string m_strTarget;             ///< this run's journal, once chosen
    bool m_bCreated = false;             ///< m_strTarget has been written by this run
    std::vector<std::string> m_adopted;  ///< recovered journals, removed with this run's
    std::vector<std::string> m_kept;     ///< the message's journals opened without, likewise
    bool m_bToldFailure = false;
    bool m_bToldLockFailure = false;
    std::unique_ptr<IFileLocks> m_pOwnLocks;
    IFileLocks* m_pLocks;
    /// The locks this run holds, by journal.
    std::map<std::string, std::unique_ptr<IHeldLock>> m_held;
};

}  // namespace tessora
