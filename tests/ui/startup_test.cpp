// The program's start lays the body out only once the window is mapped
// (CTessoraApp::LayOutBodyAfterMap): until ShowWindow the body view is hidden and none of its
// text is laid out, and afterwards the window is what a start without it shows.
#include <QAction>
#include <QScrollBar>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_launcher.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "platform/posix/posix_file_system.h"
#include "ui/app/tessora_app.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/tessora_view.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using tessora::testing::WriteBytes;
using namespace Qt::StringLiterals;

// Starts the application twice in one process with the same arguments, once plainly and once with
// the body held back, and compares the two windows. init prepares a fresh settings store for each
// data row, and NewApp gives both instances the same store, launcher, clock, files and prompts, so
// that the way of starting is what differs. State turns the geometry, caret, scroll bar, focus and
// title of a window into one string, which makes a mismatch readable in the test output. The held
// instance must be checked for missing layout before ShowWindow and compared with the plain one
// after it.
class StartupTest : public QObject {
    Q_OBJECT
    testing::FakeLauncher m_launcher;
    CFakeClock m_clock;
    CPosixFileSystem m_files;
    std::shared_ptr<CMemorySettingsStore> m_store;
    CFakeUserPrompts m_prompts;
    QTemporaryDir m_dir;

    // The services are raw pointers and the prompts a shared member, so an app has to be destroyed
    // before these members are. The tests keep their apps in local variables, which are gone by
    // the time cleanup runs.
    std::unique_ptr<CTessoraApp> NewApp() {
        MailerServices services;
        services.launcher = &m_launcher;
        services.clock = &m_clock;
        services.files = &m_files;
        services.settings = m_store.get();
        return std::make_unique<CTessoraApp>(services, m_prompts);
    }

    // What the user sees of the body and where the keyboard goes.
    static QString State(const CTessoraApp& app) {
        const CTessoraView* view = app.Frame()->View();
        const QTextCursor caret = view->textCursor();
        // Each arg call fills the lowest-numbered marker left, so the calls must keep the order of
        // the numbers. The title goes in last: a "%1" inside it could otherwise be taken for a
        // marker by a later call.
        return u"visible %1 geometry %2,%3 %4x%5 viewport %6x%7 caret %8-%9 scroll %10/%11 "
               u"%12 focus %13 header %14 title %15"_s
            .arg(view->isVisible())
            .arg(view->x())
            .arg(view->y())
            .arg(view->width())
            .arg(view->height())
            .arg(view->viewport()->width())
            .arg(view->viewport()->height())
            .arg(caret.anchor())
            .arg(caret.position())
            .arg(view->verticalScrollBar()->value())
            .arg(view->verticalScrollBar()->maximum())
            .arg(view->verticalScrollBar()->isVisible())
            .arg(app.Frame()->focusWidget() == view)
            .arg(app.Frame()->HeaderBar()->height())
            .arg(app.Frame()->windowTitle());
    }

  private slots:
    void init() {
        m_store = std::make_shared<CMemorySettingsStore>();
        // Installed before the first OpenProductKey call, so that the values below land in this
        // row's store.
        SetDefaultSettingsStore(m_store);
        OpenProductKey().SetDWord(kMailerType.name, 100);
        OpenProductKey()
            .CreateSubKey(kNormalMailerKey.path)
            .SetString(kNormalCharset.name, "Shift_JIS");
        // Drops answers and records left from the previous row, as init runs before each one.
        m_prompts = CFakeUserPrompts();
    }
    void cleanup() { SetDefaultSettingsStore(nullptr); }

    // Bodies of one block, of two (a typical 10 KB message) and of many, a reply and a new
    // message: held, the body is hidden and unlaid; shown, the window matches a plain start.
    void heldBodyShowsAsWithoutTheHold_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("file");
        QTest::newRow("one block") << 30 << false << true;
        QTest::newRow("two blocks") << 140 << false << true;
        QTest::newRow("many blocks") << 2000 << false << true;
        QTest::newRow("reply") << 140 << true << true;
        QTest::newRow("new message") << 0 << false << false;
    }
    void heldBodyShowsAsWithoutTheHold() {
        QFETCH(int, lines);
        QFETCH(bool, reply);
        QFETCH(bool, file);
        const std::string path = m_dir.filePath(u"msg.txt"_s).toStdString();
        std::string bytes = "From: a@example.jp\r\nTo: b@example.jp\r\nSubject: x\r\n\r\n";
        const std::string line =
            QStringToSjis(u"日本語のメール本文です。Tessora の起動時間を測ります。0123456789"_s);
        // A line is 64 bytes of Shift_JIS plus CR LF, so 140 lines make 9240 bytes. With 0 lines
        // only the header is written, and the new message row does not pass the file at all.
        for (int i = 0; i < lines; ++i)
            bytes += line + "\r\n";
        WriteBytes(path, bytes);
        std::vector<std::string> args;
        if (reply)
            args.push_back("-re");
        if (file)
            args.push_back(path);

        const std::unique_ptr<CTessoraApp> plain = NewApp();
        QVERIFY(plain->InitInstance(args));
        plain->Frame()->show();

        const std::unique_ptr<CTessoraApp> held = NewApp();
        // Requested before InitInstance, which is where the body would otherwise be opened and
        // shown.
        held->LayOutBodyAfterMap();
        QVERIFY(held->InitInstance(args));
        // isHidden rather than !isVisible: a child of a window not yet shown is never visible, so
        // only the explicit hide proves that the body is held.
        QVERIFY(held->Frame()->View()->isHidden());
        const QTextDocument& body = *held->Document()->Body();
        // Asking a block for its layout does not lay it out; a line count of 0 means that no text
        // line has been created in it.
        for (QTextBlock b = body.begin(); b.isValid(); b = b.next())
            QVERIFY2(b.layout()->lineCount() == 0, qPrintable(QString::number(b.blockNumber())));
        held->ShowWindow();

        QCOMPARE(held->Document()->Body()->toPlainText(),
                 plain->Document()->Body()->toPlainText());
        // Compared before events are processed, so the first state after ShowWindow must already
        // match, not just the settled one.
        QCOMPARE(State(*held), State(*plain));
        // Equal states could both have a wrong caret, so its position is checked on its own.
        QCOMPARE(held->Frame()->View()->textCursor().position(), 0);
        // With this policy set, a later hide of the view would leave an empty gap in the layout.
        QVERIFY(!held->Frame()->View()->sizePolicy().retainSizeWhenHidden());
        for (const auto bar : {&CMainFrame::MainBar, &CMainFrame::PGPBar, &CMainFrame::MailBar}) {
            const QList<QAction*> heldActions = (held->Frame()->*bar)()->actions();
            const QList<QAction*> plainActions = (plain->Frame()->*bar)()->actions();
            // A failed comparison leaves the test here, which keeps the index below within both
            // lists.
            QCOMPARE(heldActions.size(), plainActions.size());
            // Icons have no equality of their own, so the rendered pixels are compared.
            for (qsizetype i = 0; i < heldActions.size(); ++i)
                QCOMPARE(heldActions[i]->icon().pixmap(16, 15).toImage(),
                         plainActions[i]->icon().pixmap(16, 15).toImage());
        }
        // The bar and the body take the same share of the window after a relayout too.
        QApplication::processEvents();
        QCOMPARE(State(*held), State(*plain));
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
