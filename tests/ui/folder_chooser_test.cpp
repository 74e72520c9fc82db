// The folder chooser: where it starts (absolute, relative with either separator, Japanese,
// missing), what OK and Cancel give, and that the current folder never changes.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "ui/dialogs/folder_chooser.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace tessora::testing;
using namespace Qt::StringLiterals;

// Starts CFolderDialog and ChooseFolder inside a small temporary folder tree and compares the
// folders they report with that tree. The locale is set once; init and cleanup then run around
// each test and each data row, so m_dir and m_root are new each time and the process's current
// folder is put back. Paths go into the chooser and come out of it as Shift_JIS strings, and the
// tests convert at that border. ChooseFolder's dialog is answered by a callback on the fake
// prompts, which has to be set before the call.
class FolderChooserTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // Japanese folder names are spelled in UTF-8, as under the desktop's locale.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8") != nullptr);
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Links are resolved here, so later comparisons with the current folder and the dialog's
        // paths do not fail over two spellings of one folder.
        m_root = QDir(m_dir->path()).canonicalPath();
        QVERIFY(QDir(m_root).mkpath(u"sub/inner"_s));
        QVERIFY(QDir(m_root).mkpath(u"一時ﾌｫﾙﾀﾞ"_s));
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_root));
    }
    void cleanup() {
        // Leave the temporary folder before deleting it, so the process is not left in a folder
        // that is gone.
        QDir::setCurrent(m_oldCurrent);
        m_dir.reset();
    }

    void startsInTheGivenFolder_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("start");
        // "<root>" stands for the test's folder, made after the rows.
        QTest::newRow("absolute") << u"<root>/sub"_s << u"sub"_s;
        // Backslashes count as separators and the last one is dropped: "sub\inner\" starts in
        // sub/inner below the current folder.
        QTest::newRow("relative, backslashes") << u"sub\\inner\\"_s << u"sub/inner"_s;
        QTest::newRow("relative, slashes") << u"./sub/inner"_s << u"sub/inner"_s;
        QTest::newRow("the default .\\") << u".\\"_s << u""_s;
        QTest::newRow("japanese") << u"一時ﾌｫﾙﾀﾞ"_s << u"一時ﾌｫﾙﾀﾞ"_s;
        QTest::newRow("missing: the current folder") << u"nowhere\\x"_s << u""_s;
        QTest::newRow("empty: the current folder") << u""_s << u""_s;
        QTest::newRow("a file: the current folder") << u"file.txt"_s << u""_s;
    }
    void startsInTheGivenFolder() {
        QFETCH(QString, initial);
        QFETCH(QString, start);
        // Made for the row "a file", whose path exists but is no folder; the other rows ignore it.
        QFile file(m_root + u"/file.txt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CFolderDialog dialog(QStringToSjis(initial.replace(u"<root>"_s, m_root)));
        // An empty start stands for the root itself, which avoids a trailing slash in the expected
        // path.
        const QString expected = start.isEmpty() ? m_root : m_root + u'/' + start;
        QCOMPARE(dialog.StartFolder(), expected);
        QCOMPARE(dialog.directory().absolutePath(), expected);
        QCOMPARE(dialog.windowTitle(), u"ﾌｫﾙﾀﾞの選択"_s);
        QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
    }

    void okGivesTheChosenFolderAndCancelNothing() {
        CFakeUserPrompts prompts;
        QString seenStart;
        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            seenStart = dialog.directory().absolutePath();
            // Moves the dialog away from its start, so the result cannot be the initial folder
            // handed back.
            dialog.setDirectory(m_root + u"/一時ﾌｫﾙﾀﾞ"_s);
            return int(QDialog::Accepted);
        });
        const std::optional<std::string> chosen = ChooseFolder(prompts, QStringToSjis(u"sub"_s));
        QCOMPARE(seenStart, m_root + u"/sub"_s);
        QVERIFY(chosen.has_value());
        QCOMPARE(SjisToQString(*chosen), m_root + u"/一時ﾌｫﾙﾀﾞ"_s);
        QCOMPARE(prompts.m_dialogs, QStringList{u"CFolderDialog"_s});
        QCOMPARE(QDir::currentPath(), m_root);

        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            // The dialog has moved here too, so the empty result comes from the rejection alone.
            dialog.setDirectory(m_root + u"/sub/inner"_s);
            return int(QDialog::Rejected);
        });
        QVERIFY(!ChooseFolder(prompts, QStringToSjis(u"sub"_s)).has_value());
        QCOMPARE(QDir::currentPath(), m_root);
    }

    void aFolderSelectedInTheListIsTheOneGiven() {
        CFakeUserPrompts prompts;
        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            // The dialog stays in sub while inner is selected, so the selection has to win over
            // the folder being shown.
            dialog.selectFile(m_root + u"/sub/inner"_s);
            return int(QDialog::Accepted);
        });
        const std::optional<std::string> chosen = ChooseFolder(prompts, QStringToSjis(u"sub"_s));
        QVERIFY(chosen.has_value());
        QCOMPARE(SjisToQString(*chosen), m_root + u"/sub/inner"_s);
        QCOMPARE(QDir::currentPath(), m_root);
    }

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_oldCurrent;
};

QTEST_MAIN(FolderChooserTest)
#include "folder_chooser_test.moc"
