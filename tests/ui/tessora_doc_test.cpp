// The document alone, without frame or view: the body's line ends after opening, and the
// question about characters Shift_JIS cannot hold coming before Save writes anything.
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "platform/system_services.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/tessora_doc.h"

using namespace tessora;
using tessora::testing::ReadBytes;
using namespace Qt::StringLiterals;

class TessoraDocTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<CMemorySettingsStore> m_store;
    std::unique_ptr<IFileSystem> m_files;
    std::unique_ptr<CMailerHolder> m_mailers;
    CFakeUserPrompts m_prompts;
    std::unique_ptr<CTessoraDoc> m_doc;

    std::string File(const char* name) const {
        return m_dir->filePath(QString::fromLatin1(name)).toStdString();
    }

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        OpenProductKey().SetDWord(kMailerType.name, 100);
        // Shift_JIS, as the Windows mailers; message_charset_test covers the other charsets.
        OpenProductKey().CreateSubKey(kNormalMailerKey.path).SetString(kNormalCharset.name,
                                                                       "Shift_JIS");
        m_files = CreateFileSystem();
        MailerServices services;
        services.settings = m_store.get();
        m_mailers = std::make_unique<CMailerHolder>(services);
        m_prompts = CFakeUserPrompts();
        m_doc = std::make_unique<CTessoraDoc>(*m_mailers, m_prompts, *m_files);
    }
    void cleanup() {
        m_doc.reset();
        m_mailers.reset();
    }

    // Every line end of the file becomes one LF in the body (written back as CR LF).
    void bodyLineEnds_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << u"a\nb\n"_s;
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << u"a\nb\n"_s;
        QTest::newRow("LF") << QByteArray("a\nb") << u"a\nb"_s;
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << u"a\n\nb"_s;
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << u"a\n\nb"_s;
        QTest::newRow("none") << QByteArray("plain") << u"plain"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void bodyLineEnds() {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        const std::string path = File("msg.txt");
        std::ofstream(path, std::ios::binary) << "To: a\r\n\r\n" << body.toStdString();
        SystemError error;
        QVERIFY(m_doc->OnOpenDocument(path, &error));
        QCOMPARE(m_doc->Body()->toPlainText(), shown);
        QVERIFY(!m_doc->IsModified());
    }

    // No to the question: the old file stays as it was; Yes: "?" for each such character.
    void unencodableIsAskedBeforeWriting() {
        const std::string path = File("msg.txt");
        std::ofstream(path, std::ios::binary) << "To: a\r\n\r\nold\r\n";
        SystemError error;
        QVERIFY(m_doc->OnOpenDocument(path, &error));
        m_doc->Body()->setPlainText(u"€ and € and 😀"_s);
        m_prompts.m_yesNo = {false, true};
        QVERIFY(!m_doc->DoSave(false));
        QCOMPARE(m_prompts.m_questions.size(), 1);
        QVERIFY(m_prompts.m_questions[0].contains(u"\n€😀\n"_s));
        QCOMPARE(ReadBytes(path), std::string("To: a\r\n\r\nold\r\n"));
        QVERIFY(m_doc->DoSave(false));
        QCOMPARE(ReadBytes(path), std::string("To: a\r\n\r\n? and ? and ?"));
        QVERIFY(m_prompts.m_errors.empty());
    }

    // A save that fails names the file and the system's reason, and keeps the message modified.
    void failedSaveIsReported() {
        m_doc->Body()->setPlainText(u"text"_s);
        m_prompts.m_saveNames = {m_dir->filePath(u"missing/folder/msg.txt"_s)};
        QVERIFY(m_doc->OnCommand(ID_FILE_SAVE));
        QCOMPARE(m_prompts.m_errors.size(), std::size_t{1});
        QVERIFY(m_prompts.m_errors[0].headline.contains(u"missing/folder/msg.txt"_s));
        QVERIFY2(m_prompts.m_errors[0].osReason.contains(u"No such file or directory"_s),
                 qPrintable(m_prompts.m_errors[0].osReason));
        QVERIFY(m_doc->IsModified());
        QVERIFY(m_doc->GetPathName().empty());
    }
};

QTEST_MAIN(TessoraDocTest)
#include "tessora_doc_test.moc"
