// The recovery journal of the document: when it is written and where, that a UTF-8 message
// comes back character for character, the three answers to the offer, damaged journals, and
// what removes it.
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "core/app/recovery_journal.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_file_locks.h"
#include "fakes/fake_file_system.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "platform/file_locks.h"
#include "platform/posix/posix_file_system.h"
#include "platform/system_services.h"
#include "ui/editor/journal_writer.h"
#include "ui/editor/tessora_doc.h"

using namespace tessora;
using tessora::testing::ReadBytes;
using namespace Qt::StringLiterals;

namespace {

// Refuses new files in one folder, as a folder the user may not write to does (the journal's
// writer makes a new file beside the journal first).
class CRefusingFolderFiles : public tessora::testing::FakeFileSystem {
  public:
    std::string refusedFolder;
    NewFileResult CreateNewFile(const std::string& path, std::string_view bytes,
                                SystemError* error) override {
        if (Refused(path, error))
            return NewFileResult::Failed;
        return FakeFileSystem::CreateNewFile(path, bytes, error);
    }
    bool WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                               SystemError* error) override {
        return !Refused(path, error) && FakeFileSystem::WriteOwnFileReplacing(path, bytes, error);
    }

  private:
    bool Refused(const std::string& path, SystemError* error) {
        if (path.rfind(refusedFolder + "/", 0) != 0)
            return false;
        error->m_strText = path;
        error->m_strOsReason = "Permission denied";
        return true;
    }
};

}  // namespace

// Another editor of the same process, with a document and a journal of its own.
struct Editor {
    std::unique_ptr<CTessoraDoc> doc;
    std::unique_ptr<CJournalWriter> journal;
};

class JournalWriterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<CMemorySettingsStore> m_store;
    std::unique_ptr<IFileSystem> m_files;
    std::unique_ptr<CMailerHolder> m_mailers;
    CFakeUserPrompts m_prompts;
    std::unique_ptr<CTessoraDoc> m_doc;
    std::unique_ptr<CJournalWriter> m_journal;

    std::string File(const char* name) const {
        return m_dir->filePath(QString::fromLatin1(name)).toStdString();
    }
    std::string State() const { return File("state"); }
    std::string Temp() const { return File("tmp"); }

    void MakeDoc(IFileSystem& files, IFileLocks* locks = nullptr) {
        m_journal.reset();
        m_doc = std::make_unique<CTessoraDoc>(*m_mailers, m_prompts, files);
        m_journal = std::make_unique<CJournalWriter>(*m_doc, State(),
                                                     std::vector<std::string>{Temp()});
        if (locks != nullptr)
            m_journal->SetFileLocks(*locks);
    }
    void Open(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        SystemError error;
        QVERIFY(m_doc->OnOpenDocument(path, &error));
    }
    void Type(const QString& text) {
        QTextCursor cursor(m_doc->Body());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    Editor Start(const std::string& path) {
        Editor e;
        e.doc = std::make_unique<CTessoraDoc>(*m_mailers, m_prompts, *m_files);
        e.journal = std::make_unique<CJournalWriter>(*e.doc, State(),
                                                     std::vector<std::string>{Temp()});
        SystemError error;
        if (!e.doc->OnOpenDocument(path, &error))
            qWarning("cannot open %s", path.c_str());
        return e;
    }
    static void TypeInto(CTessoraDoc& doc, const QString& text) {
        QTextCursor cursor(doc.Body());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    std::string PlantJournal(const std::string& at, const std::string& messagePath,
                             const char* body) {
        RecoveryJournal j;
        j.m_strMessagePath = messagePath;
        j.m_nWrittenSecs = 1000;
        j.m_strBody = body;
        std::ofstream(at, std::ios::binary) << ComposeJournal(j);
        return ReadBytes(at);
    }
    RecoveryJournal ReadJournal(const std::string& path) {
        std::string error;
        std::optional<RecoveryJournal> j = ParseJournal(ReadBytes(path), &error);
        if (!j)
            qWarning("%s: %s", path.c_str(), error.c_str());
        return j.value_or(RecoveryJournal());
    }

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(m_dir->path()).mkpath(u"tmp"_s);
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        OpenProductKey().SetDWord(kMailerType.name, 100);
        OpenProductKey().CreateSubKey(kNormalMailerKey.path).SetString(kNormalCharset.name,
                                                                       "auto");
        m_files = CreateFileSystem();
        MailerServices services;
        services.settings = m_store.get();
        m_mailers = std::make_unique<CMailerHolder>(services);
        m_prompts = CFakeUserPrompts();
        MakeDoc(*m_files);
    }
    void cleanup() {
        m_journal.reset();
        m_doc.reset();
        m_mailers.reset();
    }

    // 200 changed characters write at once, beside the message and for the user alone; a
    // UTF-8 message keeps every byte of its fields and body.
    void writtenBesideAfterManyCharacters() {
        const std::string path = File("msg.txt");
        Open(path, "To: \xe5\xae\x9b\xe5\x85\x88 <a@example.jp>\nSubject: s\n\nbody\n");
        const std::string beside = File(".msg.txt.tessora-journal");
        Type(u"x"_s.repeated(199));
        QVERIFY(!QFile::exists(QString::fromStdString(beside)));
        QTest::qWait(50);
        QVERIFY(!QFile::exists(QString::fromStdString(beside)));
        Type(u"😀"_s);  // two UTF-16 units: the 200th and 201st
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(beside)), 1000);
        struct stat st {};
        QCOMPARE(::stat(beside.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        const RecoveryJournal j = ReadJournal(beside);
        QCOMPARE(j.m_strMessagePath, path);
        QCOMPARE(j.m_nCharset, MessageCharset::Utf8);
        QCOMPARE(j.m_strTo, std::string("\xe5\xae\x9b\xe5\x85\x88 <a@example.jp>"));
        QCOMPARE(j.m_strBody, "body\r\n" + std::string(199, 'x') + "\xf0\x9f\x98\x80");
        QVERIFY(j.m_nWrittenSecs > 1700000000);
        QCOMPARE(m_journal->JournalPath(), beside);
    }

    // A pause writes it after 4 s (the timer); Save removes it, and so do New and Open.
    void idleWritesAndSaveNewRemove() {
        const std::string path = File("msg.txt");
        Open(path, "To: a\n\nold\n");
        const QString beside = QString::fromStdString(File(".msg.txt.tessora-journal"));
        Type(u"typed"_s);
        QVERIFY(!QFile::exists(beside));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(beside), 6000);
        QVERIFY(m_doc->DoSave(false));
        QVERIFY(!QFile::exists(beside));
        QCOMPARE(ReadBytes(path), std::string("To: a\n\nold\ntyped"));
        Type(u"y"_s.repeated(300));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(beside), 1000);
        m_doc->OnNewDocument();
        QVERIFY(!QFile::exists(beside));
        QVERIFY(m_journal->JournalPath().empty());
    }

    // Recover: the journal's text and fields replace the file's and the message is modified;
    // Save writes them and removes the journal.
    void recoverReplacesTheText() {
        const std::string path = File("msg.txt");
        Open(path, "To: a\nSubject: old\nX-Foo: 1\n\nold body\n");
        m_doc->Fields().SetSubject("\xe6\x96\xb0 new");  // 新
        m_doc->NotifyFieldsChanged();
        Type(u"\n日本語と😀と\uF7FF"_s + u"z"_s.repeated(250));
        const std::string beside = File(".msg.txt.tessora-journal");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(beside)), 1000);
        const std::string journalBytes = ReadBytes(beside);
        // A second run on the same message.
        MakeDoc(*m_files);
        Open(path, "To: a\nSubject: old\nX-Foo: 1\n\nold body\n");
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::Recover};
        m_journal->OfferJournals();
        QCOMPARE(m_prompts.m_journalQuestions.size(), 1);
        QVERIFY(m_prompts.m_journalQuestions[0].contains(u"msg.txt"_s));
        QVERIFY(m_doc->IsModified());
        QCOMPARE(m_doc->Fields().m_strSubject, std::string("\xe6\x96\xb0 new"));
        QCOMPARE(m_doc->Body()->toPlainText(),
                 u"old body\n\n日本語と😀と\uF7FF"_s + u"z"_s.repeated(250));
        QCOMPARE(ReadBytes(beside), journalBytes);  // still there until Save
        QVERIFY(m_doc->DoSave(false));
        QVERIFY(!QFile::exists(QString::fromStdString(beside)));
        QCOMPARE(ReadBytes(path), "To: a\nSubject: \xe6\x96\xb0 new\nX-Foo: 1\n\nold body\n\n"
                                  "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xa8\xf0\x9f\x98"
                                  "\x80\xe3\x81\xa8\xff" +
                                      std::string(250, 'z'));
        QVERIFY(m_prompts.m_errors.empty());
    }

    // Open without it keeps the journal; Discard removes it; a damaged one is named and kept.
    void openWithoutDiscardAndDamaged() {
        const std::string path = File("msg.txt");
        Open(path, "To: a\n\nold\n");
        Type(u"w"_s.repeated(200));
        const QString beside = QString::fromStdString(File(".msg.txt.tessora-journal"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(beside), 1000);

        MakeDoc(*m_files);
        Open(path, "To: a\n\nold\n");
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::OpenWithout};
        m_journal->OfferJournals();
        QCOMPARE(m_doc->Body()->toPlainText(), u"old\n"_s);
        QVERIFY(!m_doc->IsModified());
        const std::string kept = ReadBytes(beside.toStdString());
        Type(u"v"_s.repeated(200));
        const std::string inState = JournalInStateFolder(State(), path);
        QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), inState, 1000);
        QCOMPARE(ReadBytes(beside.toStdString()), kept);  // not written over
        MakeDoc(*m_files);  // a crash: both are offered, this run's first
        Open(path, "To: a\n\nold\n");
        const std::vector<CJournalWriter::Found> both = m_journal->FindJournals();
        QCOMPARE(both.size(), std::size_t{2});
        QVERIFY(ParseJournal(ReadBytes(inState), nullptr)->m_strBody.find("vvv") !=
                std::string::npos);
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::OpenWithout,
                                      IUserPrompts::JournalAnswer::OpenWithout};
        m_journal->OfferJournals();
        m_journal->RemoveJournal();  // a clean exit: the user's current version is the file's
        QVERIFY(!QFile::exists(beside));
        QVERIFY(!QFile::exists(QString::fromStdString(inState)));
        Type(u"w"_s.repeated(200));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(beside), 1000);

        MakeDoc(*m_files);
        Open(path, "To: a\n\nold\n");
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::Discard};
        m_journal->OfferJournals();
        QVERIFY(!QFile::exists(beside));
        QCOMPARE(m_doc->Body()->toPlainText(), u"old\n"_s);

        std::ofstream(beside.toStdString(), std::ios::binary) << "TESSORA-JOURNAL 1\nMessage 9\n";
        m_prompts = CFakeUserPrompts();
        m_journal->OfferJournals();
        QCOMPARE(m_prompts.m_journalQuestions.size(), 0);
        QCOMPARE(m_prompts.m_errors.size(), std::size_t{1});
        QVERIFY(m_prompts.m_errors[0].headline.contains(u".msg.txt.tessora-journal"_s));
        QVERIFY(!m_prompts.m_errors[0].osReason.isEmpty());
        QVERIFY(QFile::exists(beside));
    }

    // New messages and the mailers' temporary files journal in the state folder (made 0700);
    // a start without a message offers the new messages' journals newest first and those of
    // temporary messages that are gone, never those of other messages.
    void stateFolderJournals() {
        const std::string temp = Temp() + "/neomutt-1";
        Open(temp, "To: a\n\n");
        Type(u"t"_s.repeated(200));
        const std::string inState = JournalInStateFolder(State(), temp);
        QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), inState, 1000);
        QVERIFY(QFile::exists(QString::fromStdString(inState)));
        struct stat st {};
        QCOMPARE(::stat(State().c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        MakeDoc(*m_files);
        m_doc->OnNewDocument();
        Type(u"n"_s.repeated(200));
        QTRY_VERIFY_WITH_TIMEOUT(!m_journal->JournalPath().empty(), 1000);
        const std::string newJournal = m_journal->JournalPath();
        QVERIFY(IsNewMessageJournalName(newJournal.substr(State().size() + 1)));

        // An older new-message journal, and one of a message elsewhere that must not show.
        RecoveryJournal older;
        older.m_nWrittenSecs = 1000;
        older.m_strBody = "older";
        std::ofstream(NewMessageJournal(State(), 1000, 1), std::ios::binary)
            << ComposeJournal(older);
        RecoveryJournal other;
        other.m_strMessagePath = File("elsewhere.txt");
        std::ofstream(JournalInStateFolder(State(), other.m_strMessagePath), std::ios::binary)
            << ComposeJournal(other);

        MakeDoc(*m_files);
        m_doc->OnNewDocument();
        // The temporary message still exists: its journal waits for a start on it.
        QCOMPARE(m_journal->FindJournals().size(), std::size_t{2});
        QFile::remove(QString::fromStdString(temp));
        const std::vector<CJournalWriter::Found> found = m_journal->FindJournals();
        QCOMPARE(found.size(), std::size_t{3});
        QCOMPARE(found.back().m_strPath, NewMessageJournal(State(), 1000, 1));
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::OpenWithout,
                                      IUserPrompts::JournalAnswer::Recover};
        m_journal->OfferJournals();
        QCOMPARE(m_prompts.m_journalQuestions.size(), 2);
        QVERIFY(m_doc->IsModified());
        // Save As of the recovered text removes the journal it came from.
        const QString recovered = m_doc->Body()->toPlainText();
        QVERIFY(recovered == u"t"_s.repeated(200) || recovered == u"n"_s.repeated(200));
        m_prompts.m_saveNames = {QString::fromStdString(File("saved.txt"))};
        QVERIFY(m_doc->DoSave(true));
        const int left = QDir(QString::fromStdString(State()))
                             .entryList({u"*.tessora-journal"_s}, QDir::Files)
                             .size();
        QCOMPARE(left, 3);
    }

    // A journal whose lock another process holds is a live editor's: not offered, not written
    // over, not removed; once the lock goes (as with a kill) it is offered. Two editors on one
    // message journal in two places, a third in a third, and each removes only its own.
    void aLiveEditorsJournalIsHidden() {
        const std::string path = File("msg.txt");
        std::ofstream(path, std::ios::binary) << "To: a\n\nold\n";
        const std::string beside = File(".msg.txt.tessora-journal");
        PlantJournal(beside, path, "left");
        {
            const std::unique_ptr<IFileLocks> other = CreateFileLocks();
            std::unique_ptr<IHeldLock> held;
            QCOMPARE(other->Take(JournalLockName(beside), &held, nullptr), LockResult::Taken);
            Editor e = Start(path);
            QCOMPARE(e.journal->FindJournals().size(), std::size_t{0});
            held.reset();
            QCOMPARE(e.journal->FindJournals().size(), std::size_t{1});
        }
        QVERIFY(m_prompts.m_errors.empty());
        ::unlink(beside.c_str());
        ::unlink(JournalLockName(beside).c_str());

        Editor first = Start(path);
        TypeInto(*first.doc, u"1"_s.repeated(200));
        QTRY_COMPARE_WITH_TIMEOUT(first.journal->JournalPath(), beside, 1000);
        const std::string firstBytes = ReadBytes(beside);
        Editor second = Start(path);
        second.journal->OfferJournals();
        QCOMPARE(m_prompts.m_journalQuestions.size(), 0);
        TypeInto(*second.doc, u"2"_s.repeated(200));
        const std::string inState = JournalInStateFolder(State(), path);
        QTRY_COMPARE_WITH_TIMEOUT(second.journal->JournalPath(), inState, 1000);
        Editor third = Start(path);
        QCOMPARE(third.journal->FindJournals().size(), std::size_t{0});
        TypeInto(*third.doc, u"3"_s.repeated(200));
        QTRY_VERIFY_WITH_TIMEOUT(!third.journal->JournalPath().empty(), 1000);
        const std::string spare = third.journal->JournalPath();
        QVERIFY(IsNewMessageJournalName(spare.substr(State().size() + 1)));
        QCOMPARE(ReadJournal(spare).m_strMessagePath, path);  // it names its message
        QCOMPARE(ReadBytes(beside), firstBytes);

        // The first ends as a kill ends it: its journal stays and is offered now. Recovering
        // makes it this run's, so the next start does not see it either.
        first = Editor();
        third.journal->RemoveJournal();  // a clean exit: only its own goes
        QVERIFY(!QFile::exists(QString::fromStdString(spare)));
        QVERIFY(!QFile::exists(QString::fromStdString(JournalLockName(spare))));
        QVERIFY(QFile::exists(QString::fromStdString(beside)));
        QVERIFY(QFile::exists(QString::fromStdString(inState)));
        Editor fourth = Start(path);
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::Recover};
        fourth.journal->OfferJournals();
        QCOMPARE(m_prompts.m_journalQuestions.size(), 1);
        QCOMPARE(fourth.doc->Body()->toPlainText(), u"old\n"_s + u"1"_s.repeated(200));
        Editor fifth = Start(path);
        QCOMPARE(fifth.journal->FindJournals().size(), std::size_t{0});

        // Clean exits take the journals and their lock files; a discarded one goes with its
        // lock file too. What a writer of a journal of a run that is gone left before its
        // rename goes with the journal.
        const std::string leftover = File("..msg.txt.tessora-journal.k3j4m5n6.tmp");
        std::ofstream(leftover, std::ios::binary) << "cut";
        fourth.journal->RemoveJournal();
        QVERIFY(!QFile::exists(QString::fromStdString(leftover)));
        second.journal->RemoveJournal();
        QVERIFY(!QFile::exists(QString::fromStdString(beside)));
        QVERIFY(!QFile::exists(QString::fromStdString(inState)));
        PlantJournal(beside, path, "left");
        std::ofstream(leftover, std::ios::binary) << "cut";
        m_prompts.m_journalAnswers = {IUserPrompts::JournalAnswer::Discard};
        fifth.journal->OfferJournals();
        const QStringList left =
            QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System) +
            QDir(QString::fromStdString(State())).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{u"msg.txt"_s});
        QVERIFY(m_prompts.m_errors.empty());
    }

    // A lock that cannot be taken never stops the journal: a folder that gives no lock file
    // sends it to the state folder like a folder that refuses the journal; where no lock is to
    // be had at all it is written anyway and that is told once.
    void aLockThatCannotBeTakenIsToldOnce() {
        tessora::testing::FakeFileLocks locks;
        MakeDoc(*m_files, &locks);
        const std::string path = File("msg.txt");
        const std::string beside = File(".msg.txt.tessora-journal");
        const std::string inState = JournalInStateFolder(State(), path);
        locks.failing = {JournalLockName(beside)};
        QStatusBar bar;
        m_journal->SetStatusBar(&bar);
        Open(path, "To: a\n\nold\n");
        Type(u"x"_s.repeated(200));
        QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), inState, 1000);
        QVERIFY(bar.currentMessage().isEmpty());
        QVERIFY(!QFile::exists(QString::fromStdString(beside)));
        m_journal->RemoveJournal();

        locks.failing.insert(JournalLockName(inState));
        Type(u"y"_s.repeated(200));
        QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), inState, 1000);
        QVERIFY(ParseJournal(ReadBytes(inState), nullptr).has_value());
        QVERIFY(bar.currentMessage().contains(u"ロックできません"_s));
        QVERIFY(bar.currentMessage().contains(u"No locks available"_s));
        bar.clearMessage();
        const std::string before = ReadBytes(inState);
        Type(u"z"_s.repeated(200));
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(inState) != before, 1000);
        QVERIFY(bar.currentMessage().isEmpty());
        QVERIFY(m_prompts.m_errors.empty());
    }

    // What is planted at the journal's name in a folder others can write to is not read, not
    // offered and not followed: a link to a journal or to a file of the user's, a named pipe
    // (which would hold the start for ever), a file of another user. Each is named with its
    // reason; the first write puts the user's own 0600 journal at the name.
    void plantedFilesAreNeitherOfferedNorFollowed() {
        const std::string path = File("msg.txt");
        const std::string beside = File(".msg.txt.tessora-journal");
        const std::string elsewhere = File("elsewhere");
        CPosixFileSystem asSomeoneElse(::geteuid() + 1);
        const struct {
            const char* what;
            const char* reason;  // in the error's text
            std::function<void()> plant;
            IFileSystem* files;
        } cases[] = {
            {"a link to a journal", "シンボリックリンク",
             [&] {
                 PlantJournal(elsewhere, path, "planted");
                 QVERIFY(::symlink(elsewhere.c_str(), beside.c_str()) == 0);
             },
             m_files.get()},
            {"a link to a file of the user's", "シンボリックリンク",
             [&] {
                 std::ofstream(elsewhere, std::ios::binary) << "precious";
                 QVERIFY(::symlink(elsewhere.c_str(), beside.c_str()) == 0);
             },
             m_files.get()},
            {"a named pipe", "通常のファイルではない",
             [&] { QVERIFY(::mkfifo(beside.c_str(), 0600) == 0); }, m_files.get()},
            {"another user's journal", "別のユーザー",
             [&] { PlantJournal(beside, path, "planted"); }, &asSomeoneElse},
        };
        for (const auto& c : cases) {
            qInfo("%s", c.what);
            ::unlink(beside.c_str());
            ::unlink(elsewhere.c_str());
            ::unlink(JournalLockName(beside).c_str());
            c.plant();
            const std::string target = ReadBytes(elsewhere);
            m_prompts = CFakeUserPrompts();
            MakeDoc(*c.files);
            Open(path, "To: a\n\nold\n");
            m_journal->OfferJournals();
            QCOMPARE(m_prompts.m_journalQuestions.size(), 0);
            QCOMPARE(m_prompts.m_errors.size(), std::size_t{1});
            QVERIFY(m_prompts.m_errors[0].headline.contains(u".msg.txt.tessora-journal"_s));
            QVERIFY2(m_prompts.m_errors[0].osReason.contains(QString::fromUtf8(c.reason)),
                     qPrintable(m_prompts.m_errors[0].osReason));
            QCOMPARE(m_doc->Body()->toPlainText(), u"old\n"_s);
            Type(u"x"_s.repeated(200));
            QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), beside, 1000);
            struct stat st {};
            QCOMPARE(::lstat(beside.c_str(), &st), 0);
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(st.st_mode & 0777, 0600u);
            QCOMPARE(ReadJournal(beside).m_strBody, "old\r\n" + std::string(200, 'x'));
            QCOMPARE(ReadBytes(elsewhere), target);  // untouched
        }
    }

    // A folder that refuses the hidden file: the journal goes to the state folder, and a
    // start on the message finds it there. A journal that cannot be written at all is told
    // once in the status bar.
    void fallbackAndFailureToldOnce() {
        CRefusingFolderFiles files;
        tessora::testing::FakeFileLocks locks;
        files.useDisk = false;
        files.refusedFolder = "/ro";
        files.memoryFolders = {"/ro", State()};
        MakeDoc(files, &locks);
        files.memoryFiles["/ro/msg.txt"] = "To: a\n\nold\n";
        SystemError error;
        QVERIFY(m_doc->OnOpenDocument("/ro/msg.txt", &error));
        Type(u"q"_s.repeated(200));
        const std::string inState = JournalInStateFolder(State(), "/ro/msg.txt");
        QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), inState, 1000);
        QCOMPARE(files.memoryFiles.count(inState), std::size_t{1});
        MakeDoc(files, &locks);
        QVERIFY(m_doc->OnOpenDocument("/ro/msg.txt", &error));
        QCOMPARE(m_journal->FindJournals().size(), std::size_t{1});

        QStatusBar bar;
        m_journal->SetStatusBar(&bar);
        files.failWrite = true;
        files.failCreate = true;
        Type(u"r"_s.repeated(200));
        QTRY_VERIFY_WITH_TIMEOUT(bar.currentMessage().contains(u"ジャーナル"_s), 1000);
        bar.clearMessage();
        const std::size_t writes = files.writes.size();
        Type(u"r"_s.repeated(200));
        QTRY_VERIFY_WITH_TIMEOUT(files.writes.size() > writes, 1000);  // tried again
        QVERIFY(bar.currentMessage().isEmpty());
        QVERIFY(m_prompts.m_errors.empty());
    }
};

QTEST_MAIN(JournalWriterTest)
#include "journal_writer_test.moc"
