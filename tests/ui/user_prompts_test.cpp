// The Qt prompts' save dialog: a name typed without a suffix gets the default suffix before
// the dialog asks about replacing a file, so the question is about the file really written.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "fakes/ui_widget_helpers.h"
#include "ui/editor/qt_user_prompts.h"

using namespace tessora;
using tessora::testing::OnModals;
using namespace Qt::StringLiterals;

// Runs the save prompt and answers its dialogs from a handler, then checks the returned path and
// the questions asked. Each row of the data function gives a typed name, whether backup.reg is
// there beforehand, and the expected file name. The handler has to be in place before the prompt
// is called, because that call returns only after the dialog has closed.
class UserPromptsTest : public QObject {
    Q_OBJECT
  private slots:
    void saveNameGetsTheSuffixBeforeTheOverwriteQuestion_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");  // "backup.reg" is there already
        QTest::addColumn<QString>("result");
        QTest::newRow("no suffix, the .reg file exists") << u"backup"_s << true << u"backup.reg"_s;
        QTest::newRow("no suffix, a new file") << u"backup"_s << false << u"backup.reg"_s;
        QTest::newRow("own suffix kept") << u"backup.txt"_s << true << u"backup.txt"_s;
    }
    void saveNameGetsTheSuffixBeforeTheOverwriteQuestion() {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(QString, result);
        QTemporaryDir dir;
        if (exists) {
            QFile file(dir.filePath(u"backup.reg"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList questions;
        QTimer* answering = OnModals([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s))
                    edit->setText(typed);
                // QFileDialog::accept is protected, so the call goes through QDialog; as it is
                // virtual, the file dialog's own override still runs.
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        CQtUserPrompts prompts;
        const QString chosen =
            prompts.AskSaveName(dir.filePath(u"Tessora.reg"_s), u"Registry (*.reg)"_s, u"reg"_s);
        // The handler refers to locals of this function, so it goes before the checks, whose
        // macros return on failure.
        delete answering;
        QCOMPARE(chosen, dir.filePath(result));
        // In the third row backup.reg exists but the result is backup.txt, so nothing would be
        // replaced and no question may appear.
        if (exists && result == u"backup.reg"_s) {
            QCOMPARE(questions.size(), 1);
            QVERIFY2(questions[0].contains(u"backup.reg"_s), qPrintable(questions[0]));
        } else {
            QVERIFY2(questions.isEmpty(), qPrintable(questions.join(u'\n')));
        }
    }
};

QTEST_MAIN(UserPromptsTest)
#include "user_prompts_test.moc"
