/*
 * Keeps a copy of unsaved edits on disk and offers it back at the next start. Edits of the
 * document feed a schedule that arms one timer; when it fires, the whole message is composed and
 * written to a target chosen at the first write and kept until the journal is removed. Saving or
 * loading a message removes the target together with the journals adopted or kept at start-up, so
 * journals have to be offered after the message is loaded, not before.
 */
#include "ui/editor/journal_writer.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTextDocument>

#include <algorithm>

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
      m_temporaryFolders(std::move(temporaryFolders)) {
    // IsInFolder() expects a folder without a slash at its end, and FindJournals() adds its own.
    // The size test leaves "/" as it is.
    while (m_strStateFolder.size() > 1 && m_strStateFolder.back() == '/')
        m_strStateFolder.pop_back();
    // Has to run before the first edit arrives, as OnEdit() and Schedule() both take their times
    // from this clock.
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { WriteNow(); });
    // Removed and added characters both count: typing 5 characters over a selection of 3 counts as
    // 8.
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

// Creates or replaces the file at `path`. Success sets m_bCreated, which gives RemoveJournal() the
// right to delete the target and stops WriteNow() from moving elsewhere.
bool CJournalWriter::WriteTo(const std::string& path, const std::string& bytes,
                             SystemError* error) {
    if (IsInFolder(path, m_strStateFolder))
        EnsureStateFolder();  // a folder that cannot be made shows in the write's own failure
    IFileSystem& files = m_doc.Files();
    // A journal this run makes is the user's alone; replacing one keeps its mode.
    if (!files.Exists(path)) {
        switch (files.CreateNewFile(path, bytes, error)) {
            case NewFileResult::Created:
                m_bCreated = true;
                return true;
            case NewFileResult::Failed:
                return false;
            case NewFileResult::NameTaken:
                // Nothing that exists, yet the name is taken: a dangling symbolic link, which
                // replacing would follow to wherever it points. Not written there.
                return false;
        }
    }
    if (!files.WriteFileReplacing(path, bytes, error))
        return false;
    m_bCreated = true;
    return true;
}

// Can be called directly as well as by the timer, so it stops the timer first; with nothing new to
// write it counts as a success.
bool CJournalWriter::WriteNow() {
    m_timer.stop();
    if (!m_schedule.IsDirty())
        return true;
    m_schedule.Written();
    RecoveryJournal journal;
    m_doc.FillJournal(journal);
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // FindJournals() sorts by this time, and a new message's journal name is made from the same
    // value.
    journal.m_nWrittenSecs = now;
    const std::string bytes = ComposeJournal(journal);
    if (m_strTarget.empty()) {
        m_strTarget = NaturalTarget(now);
        // A journal the user chose to keep is not written over: this run's goes to the
        // state folder until Save or a clean exit removes both.
        const std::string& path = m_doc.GetPathName();
        if (!path.empty() && !m_strStateFolder.empty() &&
            std::find(m_kept.begin(), m_kept.end(), m_strTarget) != m_kept.end() &&
            m_strTarget == JournalBesideMessage(path))
            m_strTarget = JournalInStateFolder(m_strStateFolder, path);
    }
    SystemError error;
    if (WriteTo(m_strTarget, bytes, &error))
        return true;
    // A folder that refuses the hidden file beside the message: the state folder instead.
    const std::string& path = m_doc.GetPathName();
    // Changes folder only while nothing has been written. Later, the file already beside the
    // message would be left behind, since RemoveJournal() knows just one target.
    if (!m_bCreated && !path.empty() && m_strTarget == JournalBesideMessage(path) &&
        !m_strStateFolder.empty()) {
        m_strTarget = JournalInStateFolder(m_strStateFolder, path);
        SystemError second;
        if (WriteTo(m_strTarget, bytes, &second))
            return true;
        error = second;
    }
    // Names the last target tried, so it has to come before the target is cleared. Line breaks in
    // the reason become blanks to suit the one-line status bar.
    TellFailure(T(u"ジャーナル %1 を書き込めないため、異常終了した時には入力が失われます。 %2")
                    .arg(CTessoraDoc::DisplayName(m_strTarget),
                         SystemErrorText(error).replace(u'\n', u' ')));
    // After an earlier successful write the target stays, so that RemoveJournal() can still find
    // that file.
    if (!m_bCreated)
        m_strTarget.clear();  // the next write chooses again
    return false;
}

void CJournalWriter::TellFailure(const QString& text) {
    if (m_bToldFailure)
        return;
    m_bToldFailure = true;
    if (m_pStatus != nullptr)
        m_pStatus->showMessage(text);
}

// Stopping the timer and clearing the schedule come first, so that no pending write makes the file
// again after it is removed.
void CJournalWriter::RemoveJournal() {
    m_timer.stop();
    m_schedule.Written();
    IFileSystem& files = m_doc.Files();
    if (m_bCreated && !m_strTarget.empty())
        files.Remove(m_strTarget, nullptr);
    // A recovered journal can also be this run's target, for example the one beside the message;
    // it was removed just above and is skipped here.
    for (const std::vector<std::string>* list : {&m_adopted, &m_kept})
        for (const std::string& path : *list)
            if (path != m_strTarget || !m_bCreated)
                files.Remove(path, nullptr);
    // With no target the next write chooses again, which matters when the message now has another
    // path.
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
    // Tells the user about a file that cannot be read or parsed and returns nothing, so the search
    // goes on without it.
    const auto read = [&](const std::string& file) -> std::optional<RecoveryJournal> {
        std::string bytes;
        SystemError error;
        if (!files.ReadFile(file, &bytes, &error)) {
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
    // Remembered so that the folder scan below does not read and list this journal a second time.
    std::string ownInState;
    if (!path.empty()) {
        const std::string beside = JournalBesideMessage(path);
        if (files.Exists(beside))
            if (std::optional<RecoveryJournal> j = read(beside))
                found.push_back({beside, std::move(*j)});
        if (!m_strStateFolder.empty()) {
            ownInState = JournalInStateFolder(m_strStateFolder, path);
            // The message path stored inside decides: a journal that fits by name but belongs to
            // another message is passed over.
            if (files.Exists(ownInState))
                if (std::optional<RecoveryJournal> j = read(ownInState);
                    j && j->m_strMessagePath == path)
                    found.push_back({ownInState, std::move(*j)});
        }
    }
    if (!m_strStateFolder.empty() &&
        (path.empty() || IsInTemporaryFolder(path, m_temporaryFolders))) {
        std::vector<std::string> names;
        SystemError error;
        files.ListFolder(m_strStateFolder, &names, &error);  // no folder yet: nothing to offer
        // Gives a fixed order whatever order the folder listing has; the stable sort below keeps
        // it for journals of the same second.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string file = m_strStateFolder + "/" + name;
            if (IsNewMessageJournalName(name)) {
                if (std::optional<RecoveryJournal> j = read(file))
                    found.push_back({file, std::move(*j)});
            } else if (name.rfind("m-", 0) == 0 && HasSuffix(name, kJournalSuffix) &&
                       file != ownInState) {
                // A temporary message of a mailer that is gone: only a start like this one
                // can still take its text.
                std::optional<RecoveryJournal> j = read(file);
                // Offered only if the message was temporary and its file is gone. While the file
                // exists, opening it finds this journal by its path.
                if (j && !j->m_strMessagePath.empty() &&
                    IsInTemporaryFolder(j->m_strMessagePath, m_temporaryFolders) &&
                    !files.Exists(j->m_strMessagePath))
                    found.push_back({file, std::move(*j)});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.m_journal.m_nWrittenSecs > b.m_journal.m_nWrittenSecs;
    });
    return found;
}

// Goes from the newest journal to the oldest. Recovering one ends the questions and leaves the
// rest on disk; the other two answers go on to the next.
void CJournalWriter::OfferJournals() {
    IUserPrompts& prompts = m_doc.Prompts();
    for (const Found& f : FindJournals()) {
        const QString what = f.m_journal.m_strMessagePath.empty()
                                 ? T(u"新しいメッセージ")
                                 : CTessoraDoc::DisplayName(f.m_journal.m_strMessagePath);
        const QString when = QLocale::system().toString(
            QDateTime::fromSecsSinceEpoch(f.m_journal.m_nWrittenSecs), QLocale::LongFormat);
        // Both values go in with one arg() call, so a "%2" within a file name is not taken for a
        // placeholder.
        const QString text =
            T(u"Tessora が正しく終了しなかったため、%1 の編集内容がジャーナルに残っています。\n"
              u"記録した時刻: %2\n\n"
              u"復元する: 記録された内容で編集を続けます。\n"
              u"復元せずに開く: ファイルの内容で開きます。ジャーナルは保存か正しい終了まで残ります。\n"
              u"破棄する: ジャーナルを削除します。")
                .arg(what, when);
        switch (prompts.AskRecoverJournal(text)) {
            case IUserPrompts::JournalAnswer::Recover:
                m_doc.TakeJournal(f.m_journal);
                // From here on RemoveJournal() deletes this file too, even if this run writes its
                // own journal elsewhere.
                m_adopted.push_back(f.m_strPath);
                return;
            // A new message's journal has an empty path, equal to that of an unnamed document. The
            // test for an empty path keeps it out of m_kept, where the next Save would delete it.
            case IUserPrompts::JournalAnswer::OpenWithout:
                // The message's own journal stays until Save or a clean exit has the user's
                // current version; another message's stays for a later start.
                if (f.m_journal.m_strMessagePath == m_doc.GetPathName() &&
                    !m_doc.GetPathName().empty())
                    m_kept.push_back(f.m_strPath);
                break;
            case IUserPrompts::JournalAnswer::Discard: {
                SystemError error;
                if (!m_doc.Files().Remove(f.m_strPath, &error))
                    prompts.ShowError(
                        T(u"ジャーナル %1 を削除できません。")
                            .arg(CTessoraDoc::DisplayName(f.m_strPath)),
                        SystemErrorText(error));
                break;
            }
        }
    }
}

}  // namespace tessora
