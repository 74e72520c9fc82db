// The editor with the system's own file system and process starter: a general mailer and a
// message file in folders named in Japanese, a message file whose name is not valid UTF-8, the
// reason of a failure under a Japanese locale, and the settings export refused onto the
// settings file. The fake mailer (tests/helpers/fake_mailer.cpp) records what it was given.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/settings_location.h"
#include "platform/system_services.h"
#include "ui/app/tessora_app.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/tessora_view.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using tessora::testing::ReadBytes;
using tessora::testing::WriteBytes;
using namespace Qt::StringLiterals;

namespace {

std::string SystemName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The arguments a fake recorded, each ended by a NUL byte.
std::vector<std::string> RecordedArgv(const QString& folder) {
    const std::string joined = ReadBytes(SystemName(folder + u"/mailer.argv"_s));
    std::vector<std::string> argv;
    std::size_t start = 0;
    for (std::size_t end; (end = joined.find('\0', start)) != std::string::npos; start = end + 1)
        argv.push_back(joined.substr(start, end - start));
    return argv;
}

}  // namespace

class NamesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<IProcessLauncher> m_launcher;
    std::unique_ptr<IFileSystem> m_files;
    std::unique_ptr<IClock> m_clock;
    std::shared_ptr<ISettingsStore> m_store;
    std::unique_ptr<CFakeUserPrompts> m_prompts;
    std::unique_ptr<CTessoraApp> m_app;
    QString m_record;
    QByteArray m_oldTmpdir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // A folder named `name` in the test folder holding a copy of the fake mailer; the stored
    // MailerPath names it in Shift_JIS, as the settings pages and tessora-reg store it.
    QString InstallMailer(const QString& folder) {
        const QString dir = Path(folder);
        QDir().mkpath(dir);
        const QString program = dir + u"/メーラー"_s;
        QFile::copy(QStringLiteral(TESSORA_BINARY_DIR "/tests/fake_mailer"), program);
        OpenProductKey()
            .CreateSubKey(kNormalMailerKey.path)
            .SetString(kMailerPath.name, QStringToSjis(program));
        return program;
    }

    bool Start(const std::vector<std::string>& args) {
        MailerServices services;
        services.launcher = m_launcher.get();
        services.files = m_files.get();
        services.clock = m_clock.get();
        services.settings = m_store.get();
        m_app = std::make_unique<CTessoraApp>(services, *m_prompts);
        return m_app->InitInstance(args);
    }

    bool Send() {
        QSignalSpy closing(m_app->Frame(), &CMainFrame::closing);
        const bool sent = m_app->Frame()->OnCommand(ID_MAIL_SEND);
        QCoreApplication::processEvents();
        return sent && closing.count() == 1;
    }

  private slots:
    void initTestCase() { m_oldTmpdir = qgetenv("TMPDIR"); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_record = Path(u"record"_s);
        QDir().mkpath(m_record);
        qputenv("TESSORA_FAKE_RECORD", QFile::encodeName(m_record));
        QDir().mkpath(Path(u"tmp"_s));
        qputenv("TMPDIR", QFile::encodeName(Path(u"tmp"_s)));
        m_launcher = CreateProcessLauncher();
        m_files = CreateFileSystem();
        m_clock = CreateSystemClock();
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        OpenProductKey().SetDWord(kMailerType.name, 100);
        m_prompts = std::make_unique<CFakeUserPrompts>();
    }
    void cleanup() {
        m_app.reset();
        m_prompts.reset();
        qunsetenv("TESSORA_FAKE_RECORD");
        if (m_oldTmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmpdir);
        m_dir.reset();
    }

    // The stored Shift_JIS program name reaches exec in the system's spelling, and so does the
    // message file's name that came from the command line.
    void mailerAndMessageInJapaneseFolders() {
        const QString program = InstallMailer(u"プログラム"_s);
        QDir().mkpath(Path(u"受信箱"_s));
        const QString msg = Path(u"受信箱/返信.txt"_s);
        WriteBytes(SystemName(msg), "To: a@example.jp\r\nSubject: old\r\n\r\nhello\r\n");
        QVERIFY(Start({SystemNameToSjis(SystemName(msg))}));
        QCOMPARE(m_app->Frame()->HeaderBar()->SubjectEdit()->text(), u"old"_s);
        QCOMPARE(m_app->Frame()->windowTitle(), u"返信.txt - Tessora"_s);
        m_app->Frame()->HeaderBar()->SubjectEdit()->setText(u"件名"_s);
        QVERIFY(Send());
        QVERIFY2(m_prompts->m_errors.empty(), qPrintable(m_prompts->ErrorTexts().join(u'\n')));
        QTRY_COMPARE(RecordedArgv(m_record).size(), std::size_t{2});
        const std::vector<std::string> argv = RecordedArgv(m_record);
        QCOMPARE(argv[0], SystemName(program));
        QCOMPARE(argv[1], SystemName(msg));
        // An ASCII file shows no charset of its own, so the message takes the locale's (UTF-8).
        QVERIFY(ReadBytes(SystemName(msg)).find(u"Subject: 件名"_s.toStdString()) !=
                std::string::npos);
    }

    // A name that is not valid in the locale's encoding is kept byte for byte: it opens, saves
    // under the same bytes, and is the mailer's argument exactly.
    void messageNameThatIsNotValidUtf8() {
        InstallMailer(u"bin"_s);
        // Qt cannot spell such a name; the folder is listed and removed by bytes.
        const std::filesystem::path folder = SystemName(Path(u"raw"_s));
        std::filesystem::create_directory(folder);
        const std::string raw = folder.string() + "/msg-\xff\xfe\x81.txt";
        WriteBytes(raw, "To: a@example.jp\r\n\r\nbody\r\n");
        QVERIFY2(Start({SystemNameToSjis(raw)}), qPrintable(m_prompts->ErrorTexts().join(u'\n')));
        QCOMPARE(m_app->Frame()->View()->toPlainText(), u"body\n"_s);
        m_app->Frame()->View()->setPlainText(u"saved"_s);
        QVERIFY(m_app->Frame()->OnCommand(ID_FILE_SAVE));
        QVERIFY(m_prompts->m_errors.empty());
        QCOMPARE(ReadBytes(raw), std::string("To: a@example.jp\r\n\r\nsaved"));
        // Replaced in place: no second file, no temporary file left beside it.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folder),
                               std::filesystem::directory_iterator()),
                 1);
        QVERIFY(Send());
        QTRY_COMPARE(RecordedArgv(m_record).size(), std::size_t{2});
        QCOMPARE(RecordedArgv(m_record)[1], raw);
        std::filesystem::remove_all(folder);
    }

    // A mailer that cannot be started: the headline names the program (Shift_JIS, decoded as
    // such) and the system's reason is in the locale's own language, decoded as the locale's.
    void failureReasonUnderAJapaneseLocale() {
        const QString locales = Path(u"locales"_s);
        QDir().mkpath(locales);
        const int built = QProcess::execute(
            u"localedef"_s,
            {u"-i"_s, u"ja_JP"_s, u"-f"_s, u"UTF-8"_s, locales + u"/ja_JP.UTF-8"_s});
        if (built != 0 && built != 1)  // 1: built with warnings
            QSKIP("localedef cannot build ja_JP.UTF-8 here");
        const QByteArray oldLocpath = qgetenv("LOCPATH");
        qputenv("LOCPATH", QFile::encodeName(locales));
        const char* set = std::setlocale(LC_ALL, "ja_JP.UTF-8");
        if (set == nullptr) {
            qputenv("LOCPATH", oldLocpath);
            QSKIP("the ja_JP.UTF-8 locale cannot be used here");
        }
        OpenProductKey()
            .CreateSubKey(kNormalMailerKey.path)
            .SetString(kMailerPath.name, QStringToSjis(Path(u"無いフォルダ/メーラー"_s)));
        const bool started = Start({});
        m_app->Frame()->View()->setPlainText(u"本文"_s);
        const bool sent = Send();
        std::setlocale(LC_ALL, "C");
        qputenv("LOCPATH", oldLocpath);
        QVERIFY(started);
        QVERIFY(!sent);
        QCOMPARE(m_prompts->m_errors.size(), std::size_t{1});
        const QString reason = m_prompts->m_errors[0].osReason;
        QVERIFY2(reason.contains(u"無いフォルダ/メーラー"_s), qPrintable(reason));
        QVERIFY2(reason.contains(u"そのようなファイルやディレクトリはありません"_s),
                 qPrintable(reason));
        QVERIFY(m_prompts->m_errors[0].headline.contains(u"送信できませんでした"_s));
    }

    // The File menu's export onto the settings file itself is refused; the store is untouched.
    void exportOntoTheSettingsFileIsRefused() {
        const QString file = Path(u"設定/settings.db"_s);
        qputenv("TESSORA_SETTINGS", QFile::encodeName(file));
        m_store = OpenUserSettingsStore();
        qunsetenv("TESSORA_SETTINGS");
        QVERIFY(m_store->LastError().empty());
        SetDefaultSettingsStore(m_store);
        {
            CSettingsRootKey root = OpenProductKey();
            root.SetDWord(kMailerType.name, 100);
            root.CreateSubKey("Address\\Address1").SetString("Title", "Yamada");
        }
        QVERIFY(Start({}));
        const std::string before = ReadBytes(SystemName(file));
        m_prompts->m_saveNames = {file};
        QVERIFY(m_app->Frame()->OnCommand(ID_EXPORT_SETTINGS));
        QCOMPARE(m_prompts->m_errors.size(), std::size_t{1});
        QVERIFY(m_prompts->m_errors[0].headline.contains(u"settings.db"_s));
        QCOMPARE(ReadBytes(SystemName(file)), before);
        std::string title;
        QVERIFY(
            OpenProductKey().OpenSubKey("Address\\Address1", false).GetString("Title", title, ""));
        QCOMPARE(title, std::string("Yamada"));
        // The dialog was asked for a ".reg" name, and another file is written as a script.
        QCOMPARE(m_prompts->m_suffixes, QStringList{u"reg"_s});
        m_prompts->m_saveNames = {Path(u"控え"_s)};
        QVERIFY(m_app->Frame()->OnCommand(ID_EXPORT_SETTINGS));
        QCOMPARE(m_prompts->m_errors.size(), std::size_t{1});
        QVERIFY(ReadBytes(SystemName(Path(u"控え.reg"_s))).starts_with("REGEDIT4\r\n"));
        m_app.reset();
        SetDefaultSettingsStore(std::make_shared<CMemorySettingsStore>());
        m_store.reset();
    }
};

QTEST_MAIN(NamesTest)
#include "names_test.moc"
