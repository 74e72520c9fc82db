// The recovery journal of the document: when it is written and where, that a UTF-8 message
// comes back character for character, the three answers to the offer, damaged journals, and
// what removes it.
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "core/app/recovery_journal.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_file_system.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "platform/system_services.h"
#include "ui/editor/journal_writer.h"
#include "ui/editor/tessora_doc.h"

using namespace tessora;
using tessora::testing::ReadBytes;
using namespace Qt::StringLiterals;

namespace {

// Refuses new files in one folder, as a folder the user may not write to does.
class CRefusingFolderFiles : public tessora::testing::FakeFileSystem {
  public:
    std::string refusedFolder;
    NewFileResult CreateNewFile(const std::string& path, std::string_view bytes,
                                SystemError* error) override {
        if (path.rfind(refusedFolder + "/", 0) == 0) {
            error->m_strText = path;
            error->m_strOsReason = "Permission denied";
            return NewFileResult::Failed;
        }
        return FakeFileSystem::CreateNewFile(path, bytes, error);
    }
};

}  // namespace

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

    void MakeDoc(IFileSystem& files) {
        m_journal.reset();
        m_doc = std::make_unique<CTessoraDoc>(*m_mailers, m_prompts, files);
        m_journal = std::make_unique<CJournalWriter>(*m_doc, State(),
                                                     std::vector<std::string>{Temp()});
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

    // A folder that refuses the hidden file: the journal goes to the state folder, and a
    // start on the message finds it there. A journal that cannot be written at all is told
    // once in the status bar.
    void fallbackAndFailureToldOnce() {
        CRefusingFolderFiles files;
        files.useDisk = false;
        files.refusedFolder = "/ro";
        files.memoryFolders = {"/ro", State()};
        MakeDoc(files);
        files.memoryFiles["/ro/msg.txt"] = "To: a\n\nold\n";
        SystemError error;
        QVERIFY(m_doc->OnOpenDocument("/ro/msg.txt", &error));
        Type(u"q"_s.repeated(200));
        const std::string inState = JournalInStateFolder(State(), "/ro/msg.txt");
        QTRY_COMPARE_WITH_TIMEOUT(m_journal->JournalPath(), inState, 1000);
        QCOMPARE(files.memoryFiles.count(inState), std::size_t{1});
        MakeDoc(files);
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
