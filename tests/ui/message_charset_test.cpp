// The document with the general mailer as the editor of a Linux mail client: UTF-8 files keep
// every character and their bytes, ISO-2022-JP names what it cannot hold, a body-only file
// refuses header fields, and a mailto: link's UTF-8 values stay whole in a UTF-8 message.
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <fstream>
#include <memory>

#include "core/app/command_line.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "platform/system_services.h"
#include "ui/editor/tessora_doc.h"

using namespace tessora;
using tessora::testing::ReadBytes;
using namespace Qt::StringLiterals;

class MessageCharsetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<CMemorySettingsStore> m_store;
    std::unique_ptr<IFileSystem> m_files;
    std::unique_ptr<CMailerHolder> m_mailers;
    CFakeUserPrompts m_prompts;
    std::unique_ptr<CTessoraDoc> m_doc;

    std::string File(const std::string& name, const std::string& bytes) const {
        const std::string path = m_dir->filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A document on a fresh adapter after the Charset value changed.
    void Restart(const char* charset) {
        m_doc.reset();
        OpenProductKey().CreateSubKey(kNormalMailerKey.path).SetString(kNormalCharset.name,
                                                                       charset);
        m_doc = std::make_unique<CTessoraDoc>(*m_mailers, m_prompts, *m_files);
    }
    bool Open(const std::string& path) {
        SystemError error;
        return m_doc->OnOpenDocument(path, &error);
    }

  private slots:
    void initTestCase() {
        // A new message takes the locale's charset.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8") != nullptr);
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        OpenProductKey().SetDWord(kMailerType.name, 100);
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

    // Open -> save without an edit gives the same bytes, whatever the file holds.
    void unchangedFilesKeepTheirBytes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("charset");
        // neomutt with edit_headers: UTF-8, LF, empty address lines, ü € 𠮷 and an emoji.
        QTest::newRow("neomutt") << QByteArray("From: Taro <t@example.jp>\nTo: \nCc: \nBcc: \n"
                                               "Subject: 会議の件\nReply-To: \n\n"
                                               "ü € 𠮷 😀 no-break\xC2\xA0space\n-- \nTaro\n")
                                 << u"UTF-8"_s;
        QTest::newRow("body only, no final line end")
            << QByteArray("On Tue, Taro wrote:\n> 会議\nend") << u"UTF-8"_s;
        QTest::newRow("UTF-8 with a stray byte") << QByteArray("To: a\n\n会議 \xFF\n")
                                                 << u"Shift_JIS"_s;
        QTest::newRow("Shift_JIS CR LF") << QByteArray("To: a\r\nSubject: \x89\xEF\x8B\x63\r\n\r\nb\r\n")
                                         << u"Shift_JIS"_s;
        QTest::newRow("ISO-2022-JP") << QByteArray("To: a\nSubject: \x1B$B2q5D\x1B(B\n\nb\n")
                                     << u"ISO-2022-JP"_s;
    }
    void unchangedFilesKeepTheirBytes() {
        QFETCH(QByteArray, file);
        QFETCH(QString, charset);
        const std::string path = File("msg.txt", file.toStdString());
        QVERIFY(Open(path));
        QCOMPARE(m_doc->Codec().CharsetName(), charset);
        QVERIFY(m_doc->DoSave(false));
        QVERIFY(m_prompts.m_questions.isEmpty());
        QVERIFY(m_prompts.m_errors.empty());
        QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), file);
    }

    // A UTF-8 message shows every character and writes what was typed without a question.
    void utf8KeepsWhatShiftJisCannotHold() {
        const std::string path = File("msg.txt", "To: a\nSubject: 会議\n\nold\n");
        QVERIFY(Open(path));
        QCOMPARE(m_doc->Codec().ToText(m_doc->Fields().m_strSubject), u"会議"_s);
        m_doc->Body()->setPlainText(u"𠮷野家で €5 😀\n"_s);
        QVERIFY(m_doc->DoSave(false));
        QVERIFY(m_prompts.m_questions.isEmpty());
        QCOMPARE(ReadBytes(path), std::string("To: a\nSubject: 会議\n\n𠮷野家で €5 😀\n"));
    }

    // With an ASCII file the locale decides (UTF-8 here); a fixed Charset wins over the file.
    void choiceOfCharset() {
        const std::string ascii = File("ascii.txt", "To: a\n\nhello\n");
        QVERIFY(Open(ascii));
        QCOMPARE(m_doc->Codec().CharsetName(), u"UTF-8"_s);
        Restart("Shift_JIS");
        QVERIFY(Open(File("utf8.txt", "To: a\n\n会議\n")));
        QCOMPARE(m_doc->Codec().CharsetName(), u"Shift_JIS"_s);
        QVERIFY(m_doc->OnNewDocument());
        QCOMPARE(m_doc->Codec().CharsetName(), u"Shift_JIS"_s);
        Restart("auto");
        QVERIFY(m_doc->OnNewDocument());
        QCOMPARE(m_doc->Codec().CharsetName(), u"UTF-8"_s);
    }

    // ISO-2022-JP holds no half-width katakana and no IBM extension: both are named first.
    void iso2022JpNamesWhatItCannotHold() {
        Restart("ISO-2022-JP");
        const std::string path = File("jis.txt", "To: a\n\nold\n");
        QVERIFY(Open(path));
        m_doc->Body()->setPlainText(u"会議 ｶﾀｶﾅ 髙 €"_s);
        m_prompts.m_yesNo = {false, true};
        QVERIFY(!m_doc->DoSave(false));
        QCOMPARE(m_prompts.m_questions.size(), 1);
        QVERIFY2(m_prompts.m_questions[0].contains(u"ISO-2022-JP"_s),
                 qPrintable(m_prompts.m_questions[0]));
        QVERIFY(m_prompts.m_questions[0].contains(u"€ｶﾀﾅ髙"_s));
        QCOMPARE(ReadBytes(path), std::string("To: a\n\nold\n"));
        QVERIFY(m_doc->DoSave(false));
        QCOMPARE(ReadBytes(path), std::string("To: a\n\n\x1B$B2q5D\x1B(B ???? ? ?"));
    }

    // A body-only file is written back as body; a header field typed in refuses the write
    // and says where headers are set instead.
    void bodyOnlyFileRefusesHeaderFields() {
        const std::string path = File("body.txt", "On Tue, Taro wrote:\n> hi\n");
        QVERIFY(Open(path));
        QVERIFY(m_doc->Fields().m_strTo.empty());
        QCOMPARE(m_doc->Body()->toPlainText(), u"On Tue, Taro wrote:\n> hi\n"_s);
        m_doc->Fields().SetSubject("x");
        m_doc->Body()->setPlainText(u"reply\n> hi\n"_s);
        QVERIFY(!m_doc->DoSave(false));
        QCOMPARE(m_prompts.m_errors.size(), std::size_t{1});
        QVERIFY(m_prompts.m_errors[0].headline.contains(u"edit_headers"_s));
        QCOMPARE(ReadBytes(path), std::string("On Tue, Taro wrote:\n> hi\n"));
        m_doc->Fields().SetSubject("");
        QVERIFY(m_doc->DoSave(false));
        QCOMPARE(ReadBytes(path), std::string("reply\n> hi\n"));
    }

    // A browser's UTF-8 link in a UTF-8 message: characters CP932 has no code for survive.
    void mailtoKeepsUtf8Characters() {
        StartRequest start;
        // subject "𠮷と€", body "😀"
        start.m_mailtoHeader.ParseMailtoUrl(
            "mailto:a@example.jp?subject=%F0%A0%AE%B7%E3%81%A8%E2%82%AC&body=%F0%9F%98%80");
        m_doc->SetStartRequest(start);
        QVERIFY(m_doc->OnNewDocument());
        QCOMPARE(m_doc->Codec().ToText(m_doc->Fields().m_strSubject), u"𠮷と€"_s);
        QCOMPARE(m_doc->Body()->toPlainText(), u"😀"_s);
        QString unencodable;
        const std::string bytes = m_doc->ComposeMessage(&unencodable);
        QVERIFY(unencodable.isEmpty());
        QCOMPARE(bytes, std::string("To: a@example.jp\nSubject: 𠮷と€\n\n😀"));
    }
};

QTEST_MAIN(MessageCharsetTest)
#include "message_charset_test.moc"
