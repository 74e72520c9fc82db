// Bodies with very long lines and with very many lines: the document cuts long lines into
// display blocks and groups short ones, and whatever is done in the view, what Save writes is
// the message's text: the bytes read come back unchanged, and edits next to a display break
// land exactly where they were made.
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <fstream>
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
#include "ui/editor/tessora_view.h"
#include "ui/text/body_blocks.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using tessora::testing::ReadBytes;
using namespace Qt::StringLiterals;

namespace {

// A line of `chars` ASCII characters "abcdefghij..." with `marker` placed so that it spans the
// first display break (kBodyBlockChars characters into the line).
std::string CutLine(qsizetype chars, const std::string& marker) {
    std::string line;
    line.reserve(static_cast<std::size_t>(chars));
    for (qsizetype i = 0; i < chars; ++i)
        line += static_cast<char>('a' + i % 10);
    line.replace(static_cast<std::size_t>(kBodyBlockChars) - marker.size() / 2, marker.size(),
                 marker);
    return line;
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    return out;
}

}  // namespace

class LongLinesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<CMemorySettingsStore> m_store;
    std::unique_ptr<IFileSystem> m_files;
    std::unique_ptr<CMailerHolder> m_mailers;
    CFakeUserPrompts m_prompts;
    std::unique_ptr<CTessoraDoc> m_doc;
    std::unique_ptr<CTessoraView> m_view;
    std::string m_path;

    void Start(const char* charset) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        OpenProductKey().SetDWord(kMailerType.name, 100);
        OpenProductKey().CreateSubKey(kNormalMailerKey.path).SetString(kNormalCharset.name,
                                                                       charset);
        m_files = CreateFileSystem();
        MailerServices services;
        services.settings = m_store.get();
        m_mailers = std::make_unique<CMailerHolder>(services);
        m_prompts = CFakeUserPrompts();
        m_doc = std::make_unique<CTessoraDoc>(*m_mailers, m_prompts, *m_files);
        m_view = std::make_unique<CTessoraView>(m_doc.get(), m_prompts, nullptr);
        m_view->resize(600, 400);
        m_view->show();
        m_path = m_dir->filePath(u"msg.txt"_s).toStdString();
    }

    void Open(const std::string& bytes) {
        std::ofstream(m_path, std::ios::binary) << bytes;
        SystemError error;
        QVERIFY(m_doc->OnOpenDocument(m_path, &error));
    }

    std::string Save() {
        if (!m_doc->DoSave(false))
            return "<not saved>";
        return ReadBytes(m_path);
    }

    // Puts the caret `offset` characters into the body's message text.
    void CaretAt(qsizetype offset) {
        std::vector<int> breaks;
        m_doc->BodyRawText(&breaks);
        QTextCursor cur(m_doc->Body());
        cur.setPosition(DocumentPosition(breaks, offset, false));
        m_view->setTextCursor(cur);
    }

  private slots:
    void cleanup() {
        m_view.reset();
        m_doc.reset();
        m_mailers.reset();
    }

    // Open -> Save gives the same bytes, the 1 MB and 10 MB one-line bodies among them, and no
    // block of the document is longer than kBodyBlockChars.
    void openSaveIsByteExact_data() {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("file");
        const std::string sjisUnit = QStringToSjis(u"日本語のメール本文です。Tessora 0123456789"_s);
        const std::string head = "To: you@example.jp\r\nSubject: long\r\n\r\n";
        QTest::newRow("1 MB line")
            << QByteArray("Shift_JIS")
            << QByteArray::fromStdString(head + Repeat(sjisUnit, 1'000'000) + "\r\n");
        QTest::newRow("10 MB line, no line end")
            << QByteArray("Shift_JIS")
            << QByteArray::fromStdString(head + Repeat(sjisUnit, 10'000'000));
        QTest::newRow("many short lines")
            << QByteArray("Shift_JIS")
            << QByteArray::fromStdString(head + Repeat(sjisUnit + "\r\n", 2'000'000));
        QTest::newRow("long and short lines, empty lines between")
            << QByteArray("Shift_JIS")
            << QByteArray::fromStdString(head + "a\r\n\r\n" + CutLine(kBodyBlockChars, "") +
                                         "\r\n" + CutLine(kBodyBlockChars + 1, "") + "\r\n\r\n" +
                                         CutLine(3 * kBodyBlockChars + 7, "") + "\r\nz\r\n");
        // A surrogate pair across the place of a cut, in a UTF-8 body-only file with LF.
        std::string utf8 = std::string(static_cast<std::size_t>(kBodyBlockChars) - 1, 'x') +
                           "\xF0\x9F\x98\x80" + std::string(5000, 'y') + "\n";
        QTest::newRow("UTF-8, emoji at the cut") << QByteArray("auto")
                                                 << QByteArray::fromStdString("hello\n" + utf8);
    }
    void openSaveIsByteExact() {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, file);
        Start(charset.constData());
        Open(file.toStdString());
        for (QTextBlock b = m_doc->Body()->begin(); b.isValid(); b = b.next()) {
            QVERIFY2(b.length() - 1 <= kBodyBlockChars, qPrintable(QString::number(b.length())));
            const QString text = b.text();
            QVERIFY(text.isEmpty() || !text.back().isHighSurrogate());
        }
        QVERIFY(!m_doc->IsModified());
        QVERIFY(Save() == file.toStdString());
    }

    // Edits at a display break: Enter makes a line end exactly there, Backspace and Delete
    // take the character beyond the break, paste keeps its line ends, and undo brings the
    // file back byte for byte.
    void editsAtABreak() {
        Start("Shift_JIS");
        const std::string head = "To: a\r\n\r\n";
        const std::string line = CutLine(10000, "");
        Open(head + line + "\r\n");
        QVERIFY(m_doc->HasDisplayBreaks());
        const auto cut = static_cast<std::size_t>(kBodyBlockChars);

        CaretAt(kBodyBlockChars);  // just behind the break
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(Save(), head + line.substr(0, cut) + "\r\n" + line.substr(cut) + "\r\n");
        m_view->undo();
        QCOMPARE(Save(), head + line + "\r\n");

        CaretAt(kBodyBlockChars);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        std::string expected = line;
        expected.erase(cut - 1, 1);
        QCOMPARE(Save(), head + expected + "\r\n");
        m_view->undo();

        // At the end of the block before the break.
        QTextCursor cur(m_doc->Body());
        cur.setPosition(static_cast<int>(kBodyBlockChars));
        m_view->setTextCursor(cur);
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        expected = line;
        expected.erase(cut, 1);
        QCOMPARE(Save(), head + expected + "\r\n");
        m_view->undo();
        QCOMPARE(Save(), head + line + "\r\n");

        // Ctrl+Backspace and Ctrl+Delete at the break take the word beyond it, as with no
        // break: in words of "abcd " the break falls between "a" and "bcd".
        {
            const std::string words = Repeat("abcd ", 10000).substr(0, 10000);
            Open(head + words + "\r\n");
            QVERIFY(m_doc->HasDisplayBreaks());
            CaretAt(kBodyBlockChars);
            QTest::keyClick(m_view.get(), Qt::Key_Backspace, Qt::ControlModifier);
            std::string wordGone = words;
            wordGone.erase(cut - 1, 1);
            QCOMPARE(Save(), head + wordGone + "\r\n");
            m_view->undo();
            QCOMPARE(Save(), head + words + "\r\n");
            QTextCursor end(m_doc->Body());
            end.setPosition(static_cast<int>(kBodyBlockChars));
            m_view->setTextCursor(end);
            QTest::keyClick(m_view.get(), Qt::Key_Delete, Qt::ControlModifier);
            wordGone = words;
            wordGone.erase(cut, 4);  // "bcd "
            QCOMPARE(Save(), head + wordGone + "\r\n");
            m_view->undo();
            QCOMPARE(Save(), head + words + "\r\n");
            Open(head + line + "\r\n");
        }

        // Enter inside the block after the break, then typing there.
        CaretAt(kBodyBlockChars + 10);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClicks(m_view.get(), u"Q"_s);
        QCOMPARE(Save(), head + line.substr(0, cut + 10) + "\r\nQ" + line.substr(cut + 10) + "\r\n");
        m_view->undo();
        m_view->undo();
        QCOMPARE(Save(), head + line + "\r\n");

        // Paste of two lines into the block after the break.
        QApplication::clipboard()->setText(u"1\n2"_s);
        CaretAt(kBodyBlockChars + 3);
        m_view->OnCommand(ID_EDIT_PASTE);
        m_view->setFocus();
        m_view->paste();
        QCOMPARE(Save(),
                 head + line.substr(0, cut + 3) + "1\r\n2" + line.substr(cut + 3) + "\r\n");
    }

    // Replacing the body lays none of it out, whatever the number of blocks before and after
    // (Qt's plain-text layout lays out at once a change that keeps one block or adds one),
    // and leaves the document as setPlainText would: the text, its blocks, no undo, the
    // modified flag untouched, the view's caret behind the text.
    void replacingTheBodyLaysNothingOut_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("lines");
        const QList<int> lineCounts = {0, 1, 2, 10, 70, 140, 200, 230, 300, 400};
        for (const int before : {0, 1, 2, 3, 140})
            for (const int lines : lineCounts)
                QTest::addRow("%d lines over %d", lines, before) << before << lines;
    }
    void replacingTheBodyLaysNothingOut() {
        QFETCH(int, before);
        QFETCH(int, lines);
        Start("Shift_JIS");
        m_view->hide();  // as at start-up, before the window shows
        const QString line = u"日本語のメール本文です。Tessora 0123456789"_s;
        QTextDocument& body = *m_doc->Body();
        SetBodyDocumentText(body, QStringList(before + 1, line).join(u'\n'));
        body.setModified(true);
        const QString text = QStringList(lines, line).join(u'\n');
        std::vector<int> soft;
        QTextDocument plain;
        plain.setPlainText(LayOutBodyBlocks(text, &soft));

        QVERIFY(!SetBodyDocumentText(body, text));
        QCOMPARE(body.toPlainText(), text);
        QCOMPARE(body.blockCount(), plain.blockCount());
        for (QTextBlock b = body.begin(); b.isValid(); b = b.next())
            QVERIFY2(b.layout()->lineCount() == 0, qPrintable(QString::number(b.blockNumber())));
        QVERIFY(!body.isUndoAvailable());
        QVERIFY(body.isModified());
        QCOMPARE(m_view->textCursor().position(), body.characterCount() - 1);
    }

    // Lines grouped into one block still copy, find and save as lines of their own.
    void groupedLinesStayLines() {
        Start("Shift_JIS");
        Open("To: a\r\n\r\nx1\r\ny2\r\n\r\nz3");
        QCOMPARE(m_doc->Body()->blockCount(), 1);
        m_view->selectAll();
        m_view->copy();
        QCOMPARE(QApplication::clipboard()->text(), u"x1\ny2\n\nz3"_s);
        m_view->moveCursor(QTextCursor::Start);
        QVERIFY(m_view->FindText(u"y2"_s, true, true, true));
        QCOMPARE(m_view->textCursor().selectionStart(), 3);
        m_view->moveCursor(QTextCursor::End);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClicks(m_view.get(), u"w"_s);
        QCOMPARE(Save(), std::string("To: a\r\n\r\nx1\r\ny2\r\n\r\nz3\r\nw"));
    }

    // Find, replace and copy see the message's text: a word across a break is found, selected,
    // copied without a line end and replaced.
    void findCopyAndReplaceAcrossABreak() {
        Start("Shift_JIS");
        const std::string head = "To: a\r\n\r\n";
        const std::string line = CutLine(9000, "XYZW");
        Open(head + line + "\r\n");
        QVERIFY(m_view->FindText(u"XYZW"_s, true, false, true));
        QVERIFY(m_view->textCursor().hasSelection());
        m_view->copy();
        QCOMPARE(QApplication::clipboard()->text(), u"XYZW"_s);
        QVERIFY(!m_view->FindText(u"XYZW"_s, true, false, true));
        QCOMPARE(m_view->ReplaceAll(u"XYZW"_s, u"-"_s, true, false), 1);
        std::string expected = line;
        expected.replace(line.find("XYZW"), 4, "-");
        QCOMPARE(Save(), head + expected + "\r\n");
    }
};

QTEST_MAIN(LongLinesTest)
#include "long_lines_test.moc"
