#include "ui/editor/journal_writer.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTextDocument>

#include <algorithm>

#include "platform/file_locks.h"
#include "platform/file_names.h"
#include "platform/user_folders.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"
#include "ui/text/system_error_text.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

QString WriteFailureText(const std::string& journal, QString reason) {
    return T(u"ジャーナル %1 を書き込めないため、異常終了した時には入力が失われます。 %2")
        .arg(CTessoraDoc::DisplayName(journal), reason.replace(u'\n', u' '));
}

// The size test comes first, since the subtraction would wrap around for a name shorter than the
// suffix.
bool HasSuffix(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// The byte after the folder must be a slash, so "/tmp/ab/x" is not taken to be in "/tmp/a".
// Comparing bytes works in Shift_JIS, where a slash is never the second byte of a character.
bool IsInFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

CJournalWriter::CJournalWriter(CTessoraDoc& doc, std::string stateFolder,
                               std::vector<std::string> temporaryFolders, QObject* parent)
    : QObject(parent),
      m_doc(doc),
      m_strStateFolder(std::move(stateFolder)),
      m_temporaryFolders(std::move(temporaryFolders)),
      m_pOwnLocks(CreateFileLocks()),
      m_pLocks(m_pOwnLocks.get()) {
    while (m_strStateFolder.size() > 1 && m_strStateFolder.back() == '/')
        m_strStateFolder.pop_back();
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { WriteNow(); });
    connect(doc.Body(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { OnEdit(qint64(removed) + added); });
    connect(&doc, &CTessoraDoc::edited, this, [this] { OnEdit(0); });
    // Save wrote the message; New and Open come after the user has saved or dropped the last
    // one: either way the journal holds nothing the user still needs.
    connect(&doc, &CTessoraDoc::saved, this, &CJournalWriter::RemoveJournal);
    connect(&doc, &CTessoraDoc::loaded, this, &CJournalWriter::RemoveJournal);
}

// Held through a QPointer, so a bar destroyed before the writer reads as null and TellFailure()
// passes it over.
void CJournalWriter::SetStatusBar(QStatusBar* bar) {
    m_pStatus = bar;
}

void CJournalWriter::OnEdit(qint64 chars) {
    m_schedule.Edit(m_clock.elapsed(), chars);
    Schedule();
}

void CJournalWriter::Schedule() {
    if (!m_schedule.IsDirty())
        return;
    // Always from the event loop, never inside the edit: an open replaces the whole body and
    // then says loaded(), which drops what it would have written.
    const qint64 now = m_clock.elapsed();
    // Starting a running timer restarts it, so one write at most is pending however many edits
    // come. A due time already past is raised to 0: due at 5000 with the clock at 5200 gives -200,
    // hence 0, and the write runs at the next pass of the event loop.
    m_timer.start(static_cast<int>(std::max<qint64>(0, m_schedule.DueAtMs() - now)));
}

// The random number keeps apart two new messages whose first journals are written in the same
// second. A message in a temporary folder gets its journal in the state folder instead of beside
// it, and FindJournals() looks there for it.
std::string CJournalWriter::NaturalTarget(std::int64_t nowSecs) const {
    const std::string& path = m_doc.GetPathName();
    if (path.empty())
        return NewMessageJournal(m_strStateFolder, nowSecs, QRandomGenerator::global()->generate());
    if (IsInTemporaryFolder(path, m_temporaryFolders))
        return JournalInStateFolder(m_strStateFolder, path);
    return JournalBesideMessage(path);
}

bool CJournalWriter::EnsureStateFolder() {
    std::string native;
    std::string reason;
    return SjisToSystemName(m_strStateFolder, &native) && CreateUserFolder(native, &reason);
}

bool CJournalWriter::WriteTo(const std::string& path, const std::string& bytes,
                             SystemError* error) {
    if (IsInFolder(path, m_strStateFolder))
        EnsureStateFolder();  // a folder that cannot be made shows in the write's own failure
    // The journal's folder may be one other users write to: a link or a file planted at its
    // name is replaced, never followed, and the journal is the user's alone (0600).
    return m_doc.Files().WriteOwnFileReplacing(path, bytes, error);
}

CJournalWriter::Claim CJournalWriter::ClaimJournal(const std::string& journal,
                                                   SystemError* error) {
    if (m_held.count(journal) != 0)
        return Claim::Own;
    std::unique_ptr<IHeldLock> lock;
    switch (m_pLocks->Take(JournalLockName(journal), &lock, error)) {
        case LockResult::Taken:
            m_held[journal] = std::move(lock);
            return Claim::Own;
        case LockResult::HeldElsewhere:
            return Claim::Elsewhere;
        case LockResult::Failed:
            break;
    }
    return Claim::Unlocked;
}

bool CJournalWriter::ReliesOn(const std::string& journal) const {
    return (m_bCreated && journal == m_strTarget) ||
           std::find(m_adopted.begin(), m_adopted.end(), journal) != m_adopted.end() ||
           std::find(m_kept.begin(), m_kept.end(), journal) != m_kept.end();
}

void CJournalWriter::LetGo(const std::string& journal) {
    const auto it = m_held.find(journal);
    if (it == m_held.end())
        return;
    // A lock file left behind says nothing (nobody holds it): removing it only tidies up.
    it->second->RemoveFile(nullptr);
    m_held.erase(it);
}

void CJournalWriter::RemoveLeftovers(const std::string& journal) {
    // Only while this run holds the journal's lock: then no writer that is still running owns
    // them. "/" is never the second byte of a Shift_JIS character.
    if (m_held.count(journal) == 0)
        return;
    const std::size_t slash = journal.rfind('/');
    const std::string prefix =  // the folder with its "/", empty for the current one
        slash == std::string::npos ? std::string() : journal.substr(0, slash + 1);
    const std::string folder = prefix.size() > 1 ? prefix.substr(0, prefix.size() - 1) : prefix;
    IFileSystem& files = m_doc.Files();
    std::vector<std::string> names;
    if (!files.ListFolder(folder, &names, nullptr))
        return;
    for (const std::string& entry : names)
        if (IsReplacingTemporaryName(entry, journal.substr(prefix.size())))
            files.Remove(prefix + entry, nullptr);
}

bool CJournalWriter::WriteNow() {
    m_timer.stop();
    if (!m_schedule.IsDirty())
        return true;
    m_schedule.Written();
    RecoveryJournal journal;
    m_doc.FillJournal(journal);
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    journal.m_nWrittenSecs = now;
    const std::string bytes = ComposeJournal(journal);
    SystemError error;
    if (m_bCreated) {
        if (WriteTo(m_strTarget, bytes, &error))
            return true;
        TellOnce(m_bToldFailure, WriteFailureText(m_strTarget, SystemErrorText(error)));
        return false;
    }
    // The first write chooses the place. A journal the user chose to keep is not written
    // over: this run's goes to the state folder until Save or a clean exit removes both.
    const std::string& path = m_doc.GetPathName();
    std::vector<std::string> places{NaturalTarget(now)};
    if (!path.empty() && !m_strStateFolder.empty()) {
        const std::string inState = JournalInStateFolder(m_strStateFolder, path);
        if (std::find(m_kept.begin(), m_kept.end(), places[0]) != m_kept.end() &&
            places[0] == JournalBesideMessage(path))
            places[0] = inState;
        // A folder that refuses the hidden file beside the message: the state folder instead.
        if (places[0] != inState)
            places.push_back(inState);
    }
    bool spare = false;
    std::string tried;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string place = places[i];
        const bool last = i + 1 == places.size();
        if (IsInFolder(place, m_strStateFolder))
            EnsureStateFolder();  // the lock file goes there first
        SystemError lockError;
        const Claim claim = ClaimJournal(place, &lockError);
        if (claim == Claim::Elsewhere) {
            // Another editor that is running journals the same message there. The last place
            // left is a name nobody else has: a new message's, which names its message.
            if (last && !spare && !m_strStateFolder.empty()) {
                places.push_back(NewMessageJournal(m_strStateFolder, now,
                                                   QRandomGenerator::global()->generate()));
                spare = true;
            }
            continue;
        }
        // A folder that gives no lock file gives no journal either, as a rule: the next place.
        if (claim == Claim::Unlocked && !last)
            continue;
        tried = place;
        if (WriteTo(place, bytes, &error)) {
            m_strTarget = place;
            m_bCreated = true;
            if (claim == Claim::Unlocked)
                TellOnce(m_bToldLockFailure,
                         T(u"ジャーナル %1 をロックできません。ジャーナルは書き込みますが、同時に"
                           u"起動した別の Tessora には異常終了で残ったものとして示されることがあり"
                           u"ます。 %2")
                             .arg(CTessoraDoc::DisplayName(place),
                                  SystemErrorText(lockError).replace(u'\n', u' ')));
            return true;
        }
        // A journal this run recovered or keeps stays locked; a place only tried is let go.
        if (!ReliesOn(place))
            LetGo(place);
    }
    if (tried.empty()) {
        TellOnce(m_bToldFailure,
                 WriteFailureText(places.back(), T(u"実行中の別の Tessora が使っています。")));
    } else {
        TellOnce(m_bToldFailure, WriteFailureText(tried, SystemErrorText(error)));
    }
    m_strTarget.clear();  // the next write chooses again
    return false;
}

void CJournalWriter::TellOnce(bool& told, const QString& text) {
    if (told)
        return;
    told = true;
    if (m_pStatus != nullptr)
        m_pStatus->showMessage(text);
}

void CJournalWriter::RemoveJournal() {
    m_timer.stop();
    m_schedule.Written();
    IFileSystem& files = m_doc.Files();
    if (m_bCreated && !m_strTarget.empty()) {
        files.Remove(m_strTarget, nullptr);
        LetGo(m_strTarget);
    }
    for (const std::vector<std::string>* list : {&m_adopted, &m_kept})
        for (const std::string& path : *list)
            if (path != m_strTarget || !m_bCreated) {
                files.Remove(path, nullptr);
                RemoveLeftovers(path);  // an earlier run's, which is gone
                LetGo(path);
            }
    m_strTarget.clear();
    m_bCreated = false;
    m_adopted.clear();
    m_kept.clear();
}

std::vector<CJournalWriter::Found> CJournalWriter::FindJournals() {
    std::vector<Found> found;
    IFileSystem& files = m_doc.Files();
    IUserPrompts& prompts = m_doc.Prompts();
    const std::string& path = m_doc.GetPathName();
    const auto read = [&](const std::string& file) -> std::optional<RecoveryJournal> {
        std::string bytes;
        SystemError error;
        if (!files.ReadOwnFile(file, &bytes, &error)) {
            prompts.ShowError(T(u"ジャーナル %1 を読めません。").arg(CTessoraDoc::DisplayName(file)),
                              SystemErrorText(error));
            return std::nullopt;
        }
        std::string problem;
        std::optional<RecoveryJournal> journal = ParseJournal(bytes, &problem);
        if (!journal)
            prompts.ShowError(T(u"ジャーナル %1 を読めません。").arg(CTessoraDoc::DisplayName(file)),
                              SjisToQString(problem));
        return journal;
    };
    // FALSE for a journal another editor that is running holds; a journal whose lock cannot
    // be taken is offered all the same (the lock only ever hides journals).
    const auto claim = [&](const std::string& file) {
        SystemError error;
        return ClaimJournal(file, &error) != Claim::Elsewhere;
    };
    // A journal that is not offered after all is not this run's to hold.
    const auto keep = [&](const std::string& file, std::optional<RecoveryJournal> j) {
        if (j)
            found.push_back({file, std::move(*j)});
        else if (!ReliesOn(file))
            LetGo(file);
    };
    std::string ownInState;
    if (!path.empty()) {
        const std::string beside = JournalBesideMessage(path);
        if (files.Exists(beside) && claim(beside))
            keep(beside, read(beside));
        if (!m_strStateFolder.empty()) {
            ownInState = JournalInStateFolder(m_strStateFolder, path);
            if (files.Exists(ownInState) && claim(ownInState)) {
                std::optional<RecoveryJournal> j = read(ownInState);
                if (j && j->m_strMessagePath != path)
                    j.reset();
                keep(ownInState, std::move(j));
            }
        }
    }
    if (!m_strStateFolder.empty() &&
        (path.empty() || IsInTemporaryFolder(path, m_temporaryFolders))) {
        std::vector<std::string> names;
        SystemError error;
        files.ListFolder(m_strStateFolder, &names, &error);  // no folder yet: nothing to offer
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string file = m_strStateFolder + "/" + name;
            if (IsNewMessageJournalName(name)) {
                if (claim(file))
                    keep(file, read(file));
            } else if (name.rfind("m-", 0) == 0 && HasSuffix(name, kJournalSuffix) &&
                       file != ownInState && claim(file)) {
                // A temporary message of a mailer that is gone: only a start like this one
                // can still take its text.
                std::optional<RecoveryJournal> j = read(file);
                if (j && (j->m_strMessagePath.empty() ||
                          !IsInTemporaryFolder(j->m_strMessagePath, m_temporaryFolders) ||
                          files.Exists(j->m_strMessagePath)))
                    j.reset();
                keep(file, std::move(j));
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.m_journal.m_nWrittenSecs > b.m_journal.m_nWrittenSecs;
    });
    return found;
}

void CJournalWriter::OfferJournals() {
    IUserPrompts& prompts = m_doc.Prompts();
    const std::vector<Found> found = FindJournals();
    for (const Found& f : found) {
        const QString what = f.m_journal.m_strMessagePath.empty()
                                 ? T(u"新しいメッセージ")
                                 : CTessoraDoc::DisplayName(f.m_journal.m_strMessagePath);
        const QString when = QLocale::system().toString(
            QDateTime::fromSecsSinceEpoch(f.m_journal.m_nWrittenSecs), QLocale::LongFormat);
        const QString text =
            T(u"Tessora が正しく終了しなかったため、%1 の編集内容がジャーナルに残っています。\n"
              u"記録した時刻: %2\n\n"
              u"復元する: 記録された内容で編集を続けます。\n"
              u"復元せずに開く: ファイルの内容で開きます。ジャーナルは保存か正しい終了まで残ります。\n"
              u"破棄する: ジャーナルを削除します。")
                .arg(what, when);
        const IUserPrompts::JournalAnswer answer = prompts.AskRecoverJournal(text);
        if (answer == IUserPrompts::JournalAnswer::Recover) {
            m_doc.TakeJournal(f.m_journal);
            m_adopted.push_back(f.m_strPath);
            break;
        }
        if (answer == IUserPrompts::JournalAnswer::OpenWithout) {
            // The message's own journal stays until Save or a clean exit has the user's
            // current version; another message's stays for a later start.
            if (f.m_journal.m_strMessagePath == m_doc.GetPathName() &&
                !m_doc.GetPathName().empty())
                m_kept.push_back(f.m_strPath);
            continue;
        }
        SystemError error;
        if (!m_doc.Files().Remove(f.m_strPath, &error))
            prompts.ShowError(
                T(u"ジャーナル %1 を削除できません。").arg(CTessoraDoc::DisplayName(f.m_strPath)),
                SystemErrorText(error));
        RemoveLeftovers(f.m_strPath);
    }
    // The journals this run recovered or keeps stay locked; the others are let go.
    for (const Found& f : found)
        if (!ReliesOn(f.m_strPath))
            LetGo(f.m_strPath);
}

}  // namespace tessora
