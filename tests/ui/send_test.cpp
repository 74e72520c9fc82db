// Start-up, open and Send through the whole editor (application, document, frame, view) with
// a general mailer whose program start is recorded instead of run: which file Send writes, who
// removes it, what happens when something fails, the mailto: and reply starts, and the
// Shift_JIS promises (stray bytes written back unchanged, unencodable characters asked about).
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_launcher.h"
#include "fakes/ui_prompts_fake.h"
#include "platform/posix/posix_file_system.h"
#include "ui/app/tessora_app.h"
#include "ui/editor/address_edit.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/tessora_view.h"
#include "ui/settings_ui/mailer_page.h"
#include "ui/settings_ui/settings_sheet.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;

namespace {

// The literal must end in a null character, because no length is passed and fromUtf16 reads up to
// the terminator.
QString T(const char16_t* s) {
    return QString::fromUtf16(s);
}

// A file that cannot be opened gives the text "<missing>" instead of an empty array, so a
// comparison with expected bytes tells a missing file from an empty one and prints the difference.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The file is opened without the Text flag, so the CR LF pairs in the tests reach the disk
// unchanged. It is closed when the helper returns, which puts the bytes in place before the editor
// starts.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the path in the encoding of file names, the form a program receives in its arguments.
// Expected command lines are built with it too, so both sides of a comparison are encoded alike.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The shared fake launcher, also keeping a copy of the file the mailer got at each start;
// `m_bFail` refuses to start.
class CRecordingLauncher : public testing::FakeLauncher {
  public:
    // A refused start returns process id 0 before anything is recorded, so m_argv and m_files list
    // accepted starts only and stay equal in length. The argument list must not be empty: its last
    // element is taken as the path of the message file.
    ProcessId Start(const std::vector<std::string>& argv, SystemError* error) override {
        if (m_bFail) {
            if (error)
                error->m_strOsReason = "No such file or directory";
            return 0;
        }
        m_argv.push_back(argv);
        // The content has to be read at this moment, since a temporary file may be gone by the
        // time Send returns and the test looks at it.
        m_files.push_back(ReadAll(QFile::decodeName(argv.back().c_str())));
        return FakeLauncher::Start(argv, error);
    }
    // Declines to remove the file after the mailer ends. Removal then shows up as a call to
    // CRecordingFileOps::Remove, which temporaryFileChoice counts.
    bool RemoveFileWhenEnded(ProcessId, const std::string&, SystemError*) override { return false; }
    std::vector<std::vector<std::string>> m_argv;
    std::vector<QByteArray> m_files;
    bool m_bFail = false;
};

// Works on the real disk through the POSIX base class; only Remove is replaced, so that a test can
// tell a deliberate removal from a file that was never written.
class CRecordingFileOps : public CPosixFileSystem {
  public:
    // The path is noted before the removal is tried, so the list holds attempts as well as
    // successes. A path that does not exist yields false, as std::filesystem::remove reports it.
    bool Remove(const std::string& path, SystemError*) override {
        m_removed.push_back(path);
        return std::filesystem::remove(path);
    }
    std::vector<std::string> m_removed;
};

}  // namespace

class SendTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The application gets plain pointers to the launcher, the clock, the file operations and the
    // store, so these must outlive m_app.
    CRecordingLauncher m_launcher;
    CFakeClock m_clock;
    CRecordingFileOps m_files;
    // One store serves two routes: it is the default store behind the settings keys and is also
    // passed to the application in its services. A test that swaps it must do both before Start,
    // as theSettingsSheetChoosesWhatSendStarts does.
    std::shared_ptr<CMemorySettingsStore> m_store;
    std::unique_ptr<CFakeUserPrompts> m_prompts;
    // Declared after everything it refers to, so that it is destroyed first even without cleanup.
    std::unique_ptr<CTessoraApp> m_app;

    // Opens the key anew at each call and relies on the default store having been set, which init
    // does before its first use.
    CSettingsRootKey Root() { return OpenProductKey(); }
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // Starts the editor on `args`; false when start-up ended the program.
    bool Start(const std::vector<std::string>& args) {
        MailerServices services;
        services.launcher = &m_launcher;
        services.clock = &m_clock;
        services.files = &m_files;
        services.settings = m_store.get();
        m_app = std::make_unique<CTessoraApp>(services, *m_prompts);
        // After a false result m_app still exists but may have no frame, so the helpers that go
        // through Frame() are usable only when Start returned true.
        if (!m_app->InitInstance(args))
            return false;
        m_app->Frame()->show();
        return true;
    }
    CMainFrame* Frame() const { return m_app->Frame(); }
    CTessoraView* View() const { return m_app->Frame()->View(); }
    CTessoraDoc* Doc() const { return m_app->Document(); }
    QStringList Errors() const { return m_prompts->ErrorTexts(); }
    const QStringList& Questions() const { return m_prompts->m_questions; }

    // Send; true when it went through and the frame then closed.
    bool Send() {
        // The spy must exist before the command runs, or a closing signal emitted during the
        // command would be missed.
        QSignalSpy closing(Frame(), &CMainFrame::closing);
        const bool sent = Frame()->OnCommand(ID_MAIL_SEND) && View() != nullptr;
        // Runs the events still waiting, so that a close that was posted instead of done at once
        // is counted too. Exactly one closing signal is required: none means the editor stayed
        // open, two would mean it closed twice.
        QCoreApplication::processEvents();
        return sent && closing.count() == 1;
    }

    QStringList TempFiles(const QString& folder) const {
        return QDir(folder).entryList({QStringLiteral(u"tsr*.TMP")}, QDir::Files);
    }

  private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the settings, files or records of another.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_shared<CMemorySettingsStore>();
        // Must come before Root(), which would otherwise write the mailer settings below into
        // another store.
        SetDefaultSettingsStore(m_store);
        CSettingsRootKey root = Root();
        root.SetDWord(kMailerType.name, 100);
        root.CreateSubKey(kNormalMailerKey.path).SetString(kMailerPath.name, "/usr/bin/mailer");
        // Send itself is tested here, in the Windows mailers' charset; the charsets of the
        // general mailer have tests of their own (message_charset_test).
        root.CreateSubKey(kNormalMailerKey.path).SetString(kNormalCharset.name, "Shift_JIS");
        // Points the system temporary folder into the test's own folder, so files written there
        // can be listed by TempFiles and vanish with m_dir. It has to be set before the editor
        // looks the folder up.
        qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral(u"tmp"))));
        QDir(m_dir->path()).mkdir(QStringLiteral(u"tmp"));
        // The recorders are members and keep their address for the whole run; assigning new
        // objects empties their lists and clears an m_bFail left set by an earlier row.
        m_launcher = CRecordingLauncher();
        m_files = CRecordingFileOps();
        m_prompts = std::make_unique<CFakeUserPrompts>();
    }
    void cleanup() {
        // The order matters: the application holds references to the prompts and may still use
        // files in the folder, so it goes first. Qt Test calls this after a failed test as well.
        m_app.reset();
        m_prompts.reset();
        m_dir.reset();
    }

    // The mailer's own file is written over and never removed, whatever UndeleteTemp says;
    // the written file carries the edited subject.
    void openedFileIsOverwrittenAndKept_data() {
        QTest::addColumn<int>("undeleteTemp");
        QTest::newRow("UndeleteTemp 0") << 0;
        QTest::newRow("UndeleteTemp 1") << 1;
    }
    void openedFileIsOverwrittenAndKept() {
        QFETCH(int, undeleteTemp);
        Root().SetDWord(kUndeleteTemp.name, static_cast<DWORD>(undeleteTemp));
        const QString msg = Path(QStringLiteral(u"msg.txt"));
        WriteAll(msg, "To: a@example.jp\r\nSubject: old\r\nX-Foo: 1\r\n\r\nhello\r\n");
        QVERIFY(Start({Local(msg)}));
        QCOMPARE(Frame()->HeaderBar()->SubjectEdit()->text(), T(u"old"));
        // Loading the file fills the header fields and the body, and that must not count as an
        // edit by the user.
        QVERIFY(!Doc()->IsModified());
        Frame()->HeaderBar()->SubjectEdit()->setText(T(u"新しい件名"));
        QVERIFY(Send());
        QCOMPARE(m_launcher.m_argv.size(), std::size_t{1});
        // The whole argument list is compared, so an additional option or a path other than the
        // opened file would fail here.
        QCOMPARE(m_launcher.m_argv[0], (std::vector<std::string>{"/usr/bin/mailer", Local(msg)}));
        // Only the subject differs from the input. The unknown X-Foo line has to come back in its
        // old place, and the new subject is expected as Shift_JIS bytes.
        const QByteArray expected = "To: a@example.jp\r\nSubject: " +
                                    QByteArray::fromStdString(QStringToSjis(T(u"新しい件名"))) +
                                    "\r\nX-Foo: 1\r\n\r\nhello\r\n";
        QCOMPARE(m_launcher.m_files[0], expected);
        // Checked a second time on disk: m_files shows what the mailer saw at its start, this
        // shows what remains after the editor has closed.
        QCOMPARE(ReadAll(msg), expected);
        QVERIFY(m_files.m_removed.empty());
        QVERIFY(Errors().isEmpty());
    }

    // A new message and the flag t write a fresh "tsr<hex>.TMP"; the mailer side removes it
    // unless UndeleteTemp is set.
    void temporaryFileChoice_data() {
        QTest::addColumn<bool>("openFile");
        QTest::addColumn<int>("reserve");       // ReserveTempPath
        QTest::addColumn<QString>("tempPath");  // TempPath, "-" for no value
        QTest::addColumn<int>("undelete");
        QTest::addColumn<QString>("folder");  // relative to the test folder
        QTest::newRow("new message, system folder")
            << false << 0 << QStringLiteral(u"-") << 0 << QStringLiteral(u"tmp");
        QTest::newRow("flag t, system folder, kept")
            << true << 0 << QStringLiteral(u"-") << 1 << QStringLiteral(u"tmp");
        QTest::newRow("TempPath with backslashes")
            << false << 1 << QStringLiteral(u"DIR\\sub\\") << 0 << QStringLiteral(u"sub");
        QTest::newRow("ReserveTempPath without TempPath: current folder")
            << false << 1 << QStringLiteral(u"-") << 0 << QStringLiteral(u".");
    }
    void temporaryFileChoice() {
        QFETCH(bool, openFile);
        QFETCH(int, reserve);
        QFETCH(QString, tempPath);
        QFETCH(int, undelete);
        QFETCH(QString, folder);
        QDir(m_dir->path()).mkdir(QStringLiteral(u"sub"));
        // The current folder belongs to the whole process. It is restored before the first QVERIFY
        // after Send, because a failing QVERIFY returns at once and would leave later tests in a
        // folder that cleanup deletes; hence the results wait in started and sent.
        const QString saved = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        CSettingsRootKey root = Root();
        root.SetDWord(kReserveTempPath.name, static_cast<DWORD>(reserve));
        root.SetDWord(kUndeleteTemp.name, static_cast<DWORD>(undelete));
        // A dash leaves the value out of the store altogether, which is a different case from an
        // empty string. The path is stored as Shift_JIS bytes.
        if (tempPath != QStringLiteral(u"-"))
            root.SetString(kTempPath.name, QStringToSjis(QString(tempPath).replace(
                                               QStringLiteral(u"DIR"), m_dir->path())));
        const QString msg = Path(QStringLiteral(u"msg.txt"));
        WriteAll(msg, "To: a\r\n\r\nbody\r\n");
        std::vector<std::string> args;
        // The message file is written for each row but handed over only here; with -t the editor
        // reads it and sends a separate copy.
        if (openFile)
            args = {"-t", Local(msg)};
        const bool started = Start(args);
        if (!openFile)
            View()->setPlainText(T(u"body"));
        const bool sent = started && Send();
        QDir::setCurrent(saved);
        QVERIFY(started);
        QVERIFY(sent);
        QCOMPARE(m_launcher.m_argv.size(), std::size_t{1});
        const QString handed = QFile::decodeName(m_launcher.m_argv[0][1].c_str());
        const QFileInfo info(handed);
        // One to four upper-case hexadecimal digits are accepted: tsr1A.TMP matches, while
        // tsr1a.TMP and tsr12345.TMP do not.
        QVERIFY2(QRegularExpression(QStringLiteral(u"^tsr[0-9A-F]{1,4}\\.TMP$"))
                     .match(info.fileName())
                     .hasMatch(),
                 qPrintable(handed));
        QCOMPARE(info.absolutePath(), QDir(Path(folder)).absolutePath());
        // The launcher's copy is searched, not the file itself, which is already removed in the
        // rows with undelete 0.
        QVERIFY(m_launcher.m_files[0].contains("body"));
        // With undelete 0 there must be exactly one removal and no file afterwards; with 1 there
        // must be no removal and the file must still exist.
        QCOMPARE(m_files.m_removed.size(), std::size_t{undelete ? 0u : 1u});
        QCOMPARE(QFile::exists(handed), undelete != 0);
        if (undelete != 0)  // a kept message is readable by its owner only
            QCOMPARE(
                QFileInfo(handed).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                QFileDevice::Permissions());
        // With -t the file given by the mailer keeps its old bytes, since the message went into
        // the temporary file.
        if (openFile)
            QCOMPARE(ReadAll(msg), QByteArray("To: a\r\n\r\nbody\r\n"));
    }

    // A failed Send never ends the editor and loses nothing: the message stays as typed and
    // modified, and the user is told why.
    void failedSendStaysOpen_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("mailer cannot be started") << QStringLiteral(u"start");
        QTest::newRow("temporary folder missing") << QStringLiteral(u"folder");
        QTest::newRow("message cannot be written") << QStringLiteral(u"write");
    }
    void failedSendStaysOpen() {
        QFETCH(QString, failure);
        const QString msg = Path(QStringLiteral(u"msg.txt"));
        WriteAll(msg, "To: a\r\n\r\nbody\r\n");
        std::vector<std::string> args;
        if (failure == QStringLiteral(u"start"))
            m_launcher.m_bFail = true;
        // The configured folder is never created, so the failure comes when the temporary file is
        // to be written, before any program start.
        if (failure == QStringLiteral(u"folder")) {
            Root().SetDWord(kReserveTempPath.name, 1);
            Root().SetString(kTempPath.name, Local(Path(QStringLiteral(u"missing"))));
        }
        if (failure == QStringLiteral(u"write"))
            args = {Local(msg)};
        QVERIFY(Start(args));
        // This can only happen after Start, which still has to read the message from the file. A
        // folder in its place blocks writing even for a user whom permission bits would not stop.
        if (failure == QStringLiteral(u"write")) {
            // The file the mailer gave has become a folder: no one can write it.
            QVERIFY(QFile::remove(msg));
            QVERIFY(QDir().mkdir(msg));
        }
        View()->setPlainText(T(u"書きかけの本文"));
        // Setting the text of a Qt text edit from code leaves its document unmodified, so the flag
        // is set by hand to imitate typing.
        View()->document()->setModified(true);
        QVERIFY(!Send());
        // Exactly one message is expected: a failure reported by two layers would be as wrong here
        // as one that is not reported.
        QCOMPARE(Errors().size(), 1);
        QVERIFY(Frame()->isVisible());
        QCOMPARE(View()->toPlainText(), T(u"書きかけの本文"));
        QVERIFY(Doc()->IsModified());
        // In the other two rows writing fails first, so the launcher must not have been reached.
        // The start row is left out because a refused start is never recorded anyway.
        if (failure != QStringLiteral(u"start"))
            QVERIFY(m_launcher.m_argv.empty());
        if (failure == QStringLiteral(u"start")) {
            // The message written for the hand-over is still on disk and named in the message.
            const QStringList temps = TempFiles(Path(QStringLiteral(u"tmp")));
            QCOMPARE(temps.size(), 1);
            QVERIFY(Errors()[0].contains(temps[0]));
        }
    }

    // A new user, no settings at all: the settings command opens the sheet; choosing the
    // general mailer with its program and OK makes the next Send start that program. After OK
    // the frame shows the kanji code stored meanwhile.
    void theSettingsSheetChoosesWhatSendStarts() {
        // Replaces the store that init filled, so no mailer type is set and the default,
        // MAILER_ALMAIL32, applies. It has to precede Start, which passes the store's pointer on.
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        QVERIFY(Start({}));
        QCOMPARE(Doc()->Mailers().GetType(), DWORD{MAILER_ALMAIL32});
        // Plays the user: the prompts fake calls this in place of running the dialog, so
        // everything in it happens inside OnCommand(ID_SETTINGS). A dialog of another class is
        // rejected.
        m_prompts->m_runModal = [](QDialog& dialog) {
            auto* sheet = qobject_cast<CSettingSheet*>(&dialog);
            if (sheet == nullptr)
                return int(QDialog::Rejected);
            // The sheet is not executed here, so its set-up is called by hand before the controls
            // are touched.
            sheet->OnInitDialog();
            CMailerPage& page = sheet->m_mailerPage;
            page.MailerList()->setCurrentIndex(3);
            // QComboBox emits activated only for a choice made by the user, not for
            // setCurrentIndex, so the signal is sent explicitly for the page to react.
            emit page.MailerList()->activated(3);
            page.MailerPathEdit()->setText(QStringLiteral(u"/usr/bin/chosen-mailer"));
            // Written straight to the store while the sheet is open and not through one of its
            // controls. The combo box in the frame can therefore go from 0 to 1 only by reading
            // the settings again after OK.
            OpenProductKey().SetDWord(kKanjiCode.name, 1);
            sheet->accept();
            return sheet->result();
        };
        auto* kanji = Frame()->findChild<QComboBox*>(QStringLiteral(u"32789"));
        QVERIFY(kanji != nullptr);
        QCOMPARE(kanji->currentIndex(), 0);
        Frame()->OnCommand(ID_SETTINGS);
        QCOMPARE(m_prompts->m_dialogs, QStringList{QStringLiteral(u"CSettingSheet")});
        QCOMPARE(Root().GetDWord(kMailerType.name, 0), DWORD{MAILER_NORMAL});
        // The open document must already use the new mailer, without a restart; the Send below
        // depends on it.
        QCOMPARE(Doc()->Mailers().GetType(), DWORD{MAILER_NORMAL});
        QCOMPARE(kanji->currentIndex(), 1);
        View()->setPlainText(T(u"body"));
        QVERIFY(Send());
        QCOMPARE(m_launcher.m_argv.size(), std::size_t{1});
        QCOMPARE(m_launcher.m_argv[0][0], std::string("/usr/bin/chosen-mailer"));
    }

    // Characters Shift_JIS cannot hold are named before writing; No writes nothing.
    void unencodableCharactersAreAskedAbout() {
        QVERIFY(Start({}));
        Frame()->HeaderBar()->SubjectEdit()->setText(T(u"件名€"));
        View()->setPlainText(T(u"本文 😀 と 한"));
        // Answers No to the question, so the first Send has to stop before any file or program
        // start.
        m_prompts->m_bDefaultYes = false;
        QVERIFY(!Send());
        QCOMPARE(Questions().size(), 1);
        // One question covers the subject and the body, listing the characters in the order they
        // occur. The emoji takes two UTF-16 units but must appear as one character.
        QVERIFY(Questions()[0].contains(T(u"€😀한")));
        QVERIFY(m_launcher.m_argv.empty());
        QVERIFY(TempFiles(Path(QStringLiteral(u"tmp"))).isEmpty());
        m_prompts->m_bDefaultYes = true;
        // The second Send runs in the same editor, which shows that the refusal left the message
        // intact. Each lost character becomes a single question mark, so "本文 😀 と 한" is written as
        // "本文 ? と ?", again with one mark for the surrogate pair.
        QVERIFY(Send());
        QCOMPARE(m_launcher.m_files.size(), std::size_t{1});
        QVERIFY(m_launcher.m_files[0].contains(
            QByteArray::fromStdString(QStringToSjis(T(u"本文 ? と ?")))));
    }

    // Bytes that are not valid Shift_JIS go back into the file as they came.
    void strayBytesSurviveSend() {
        const QString msg = Path(QStringLiteral(u"msg.txt"));
        // In the subject, 82 A0 is a valid pair and FF cannot begin a character. In the body 80
        // and FD are invalid too, and the last 82 is a lead byte followed by CR, which cannot
        // complete it; the CR must survive as part of the line end.
        const QByteArray original(
            "To: a\r\nSubject: \x82\xa0\xff\r\n\r\nbroken \x80\xfd here\r\n"
            "half \x82\r\n");
        WriteAll(msg, original);
        QVERIFY(Start({Local(msg)}));
        QVERIFY(Send());
        // Stray bytes came from the file and can be written back, so they must not be reported as
        // characters that Shift_JIS cannot hold.
        QVERIFY(Questions().isEmpty());
        QCOMPARE(ReadAll(msg), original);
    }

    // The link is applied during start-up: the escaped CR LF in the body becomes one line break in
    // the view, nothing stays pending, and the message counts as unmodified and has no file of its
    // own.
    void mailtoStartFillsAnEmptyCleanMessage() {
        // Subject "件名" as two percent-escaped Shift_JIS characters.
        QVERIFY(
            Start({"mailto:to@example.jp?subject=%8C%8F%96%BC&cc=c@example.jp&"
                   "body=line1%0D%0Aline2"}));
        QCOMPARE(Frame()->HeaderBar()->ToEdit()->text(), T(u"to@example.jp"));
        QCOMPARE(Frame()->HeaderBar()->SubjectEdit()->text(), T(u"件名"));
        QCOMPARE(Frame()->HeaderBar()->CcEdit()->text(), T(u"c@example.jp"));
        QCOMPARE(View()->toPlainText(), T(u"line1\nline2"));
        QVERIFY(!Doc()->IsModified());
        QVERIFY(!Doc()->HasPendingMailto());
        QVERIFY(Doc()->GetPathName().empty());
    }

    void mailtoStartReadsBrowsersUtf8() {
        // Browsers percent-encode in UTF-8: "会議" in the subject, "本文" in the body.
        QVERIFY(Start({"mailto:to@example.jp?subject=%E4%BC%9A%E8%AD%B0&"
                       "body=%E6%9C%AC%E6%96%87%0D%0A2"}));
        QCOMPARE(Frame()->HeaderBar()->SubjectEdit()->text(), T(u"会議"));
        QCOMPARE(View()->toPlainText(), T(u"本文\n2"));
        // The fields hold Shift_JIS although the link was UTF-8: E4 BC 9A E8 AD B0 in the link
        // ends up as 89 EF 8B 63 here.
        QCOMPARE(Doc()->Fields().m_strSubject, std::string("\x89\xef\x8b\x63"));
    }

    // The sender becomes the recipient, the bracketed list tag is dropped before "Re:" is put in
    // front, and other header lines such as X-Foo are not carried over.
    void replyModeQuotesAndLeavesTheMessageClean() {
        const QString msg = Path(QStringLiteral(u"re.txt"));
        WriteAll(msg, "From: b@example.jp\r\nSubject: [ml:1] Hello\r\nX-Foo: 1\r\n\r\na\r\nb\r\n");
        QVERIFY(Start({"-re", Local(msg)}));
        QCOMPARE(Frame()->HeaderBar()->ToEdit()->text(), T(u"b@example.jp"));
        QCOMPARE(Frame()->HeaderBar()->SubjectEdit()->text(), T(u"Re:Hello"));
        QVERIFY(Doc()->Fields().m_otherLines.empty());
        // The body "a", "b" ends with a line break, so an empty third line follows it and is
        // quoted as well, giving the lone last mark.
        QCOMPARE(View()->toPlainText(), T(u">a\n>b\n>"));
        QCOMPARE(View()->textCursor().position(), 0);
        QVERIFY(!Doc()->IsModified());
        QCOMPARE(Doc()->MailMode(), 0);
    }

    void fileThatCannotBeOpenedEndsStartUp() {
        const QString missing = Path(QStringLiteral(u"nothere.txt"));
        QVERIFY(!Start({Local(missing)}));
        QCOMPARE(Errors().size(), 1);
        // The message must name the path as it was given, so the user can see which file was
        // meant.
        QVERIFY(Errors()[0].contains(missing));
        QVERIFY(m_app->Frame() == nullptr);
    }

    // Paste goes to the field with the focus: a header field or the body.
    void pasteGoesToTheFocusedField() {
        QVERIFY(Start({}));
        // Focus can be given only to a widget in an active window, so the window has to be on
        // screen first. The window system answers later, which is why the focus checks below retry
        // instead of comparing once.
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QApplication::clipboard()->setText(T(u"x@example.jp"));
        Frame()->activateWindow();
        Frame()->HeaderBar()->ToEdit()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Frame()->HeaderBar()->ToEdit());
        QVERIFY(Frame()->OnCommand(ID_EDIT_PASTE));
        QCOMPARE(Frame()->HeaderBar()->ToEdit()->text(), T(u"x@example.jp"));
        QVERIFY(View()->toPlainText().isEmpty());
        View()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(View()));
        QVERIFY(Frame()->OnCommand(ID_EDIT_PASTE));
        QCOMPARE(View()->toPlainText(), T(u"x@example.jp"));
    }

    // New and close ask about a modified message: Cancel keeps it, No drops it, Yes saves it
    // (Save As for a message that has no file yet).
    void modifiedMessageIsAskedAbout() {
        QVERIFY(Start({}));
        const QStringList& asked = m_prompts->m_saveQuestions;
        // Being a reference, an assignment to answer changes what the fake replies to the next
        // question.
        IUserPrompts::SaveAnswer& answer = m_prompts->m_defaultSave;
        answer = IUserPrompts::SaveAnswer::Cancel;
        const QString saveAs = Path(QStringLiteral(u"saved.txt"));
        m_prompts->m_saveNames = {saveAs};
        View()->setPlainText(T(u"下書き"));
        View()->document()->setModified(true);
        // The command reports true even when the user cancels, because it was handled; that
        // nothing was lost shows in the text, not in the result.
        QVERIFY(Frame()->OnCommand(ID_FILE_NEW));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(View()->toPlainText(), T(u"下書き"));
        QVERIFY(!Frame()->close());  // Cancel keeps the frame open
        QCOMPARE(asked.size(), 2);
        answer = IUserPrompts::SaveAnswer::Yes;
        QVERIFY(Frame()->OnCommand(ID_FILE_NEW));
        // The message has no file yet, so the name comes from m_saveNames. An empty recipient is
        // still written as a To line, an empty subject gets no line, and the body ends without an
        // added line break.
        QCOMPARE(ReadAll(saveAs), QByteArray("To: \r\n\r\n") +
                                      QByteArray::fromStdString(QStringToSjis(T(u"下書き"))));
        QVERIFY(View()->toPlainText().isEmpty());
        QVERIFY(!Doc()->IsModified());
        View()->setPlainText(T(u"捨てる"));
        View()->document()->setModified(true);
        answer = IUserPrompts::SaveAnswer::No;
        QVERIFY(Frame()->close());
        // Four questions in all: New and close answered with Cancel, New with Yes, close with No.
        // The New after saving asks nothing further about the emptied message.
        QCOMPARE(asked.size(), 4);
    }

    void printMarginsAreHalfAnInch() {
        QVERIFY(Start({}));
        View()->setPlainText(T(u"印刷"));
        // PDF output needs no installed printer, so the test does not depend on the machine's
        // set-up.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path(QStringLiteral(u"out.pdf")));
        View()->PrintTo(&printer);
        // PrintTo sets the margins on the printer it is given, so they can be read back
        // afterwards. Half an inch is 12.7 mm; the small tolerance allows for rounding between
        // units.
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        for (qreal m : {margins.left(), margins.top(), margins.right(), margins.bottom()})
            QVERIFY2(qAbs(m - 12.7) < 0.01, qPrintable(QString::number(m)));
        QVERIFY(QFileInfo(Path(QStringLiteral(u"out.pdf"))).size() > 0);
    }

    void findReplaceAndFormats() {
        QVERIFY(Start({}));
        View()->setPlainText(T(u"Abc abc abcd ABC"));
        // The flags are match case, whole word and search forward. "Abc" at 0 is passed over for
        // its capital, so the hit is the word at 4.
        QVERIFY(View()->FindText(T(u"abc"), true, true, true));
        QCOMPARE(View()->textCursor().selectionStart(), 4);
        // Nothing is left further on: "abcd" is not the whole word and "ABC" differs in case.
        QVERIFY(!View()->FindText(T(u"abc"), true, true, true));
        // Backward and without regard to case, the "Abc" at 0 now matches.
        QVERIFY(View()->FindText(T(u"abc"), false, true, false));
        QCOMPARE(View()->textCursor().selectionStart(), 0);
        // Abc, abc and ABC are replaced, while abcd is spared by the whole-word flag.
        QCOMPARE(View()->ReplaceAll(T(u"abc"), T(u"xy"), false, true), 3);
        QCOMPARE(View()->toPlainText(), T(u"xy xy abcd xy"));
        // A single undo must bring back all three words, so the replacements have to form one undo
        // step.
        View()->undo();
        QCOMPARE(View()->toPlainText(), T(u"Abc abc abcd ABC"));
        // No Formats key: 270 twips, not bold, black on white, a face the system has.
        QCOMPARE(View()->font().pointSizeF(), 13.5);
        QVERIFY(!View()->font().bold());
        QCOMPARE(View()->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(View()->palette().color(QPalette::Base), QColor(Qt::white));
        CSettingsKey formats = Root().CreateSubKey(kFormatsKey);
        formats.SetDWord(kBold.name, 1);
        // Sizes are stored in twips, twenty to a point: 200 gives the 10 points checked below, as
        // 270 gave 13.5.
        formats.SetDWord(kSize.name, 200);
        // A COLORREF keeps red in its lowest byte, the reverse of the usual RRGGBB order. So
        // 0x0000FF is pure red, and 0x00FFFF is red plus green.
        formats.SetDWord(kTextColor.name, 0x0000FF);  // COLORREF red
        formats.SetDWord(kBackColor.name, 0x00FFFF);  // yellow
        // The view takes up the changed values when it is told to read them again by this call.
        View()->ApplyFormats();
        QCOMPARE(View()->font().pointSizeF(), 10.0);
        QVERIFY(View()->font().bold());
        QCOMPARE(View()->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(View()->palette().color(QPalette::Base), QColor(255, 255, 0));
    }
};

QTEST_MAIN(SendTest)
#include "send_test.moc"
