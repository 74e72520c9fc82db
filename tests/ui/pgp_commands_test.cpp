// The body's PGP commands against tessora-pgptray's service in this process, on a private
// session bus, with a throwaway GnuPG home and keys made for the run: encrypt, sign and
// encrypt-and-sign by KanjiCode, what GnuPG then reads back, undo, the clipboard afterwards by
// PGPClearClipBord, every failure keeping the selection with a message, and the enable rule in
// the frame's menu and PGP tool bar.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/app/pgp_exchange.h"
#include "core/text/kanji_convert.h"
#include "fakes/fake_launcher.h"
#include "fakes/settings_page_harness.h"
#include "fakes/ui_prompts_fake.h"
#include "pgptray_service.h"
#include "platform/window_bus.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/pgp_commands.h"
#include "ui/editor/tessora_view.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace tessora::testing;

namespace {

// 日本語のテスト / 二行目 with CR LF, in Shift_JIS.
const std::string kSjisBody =
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x58\x83\x67\r\n\x93\xF1\x8D\x73\x96\xDA\r\n";

// Runs gpg with input on its standard input and returns its standard error, so a failed check can
// show gpg's own words. Standard output and the exit code come back through the optional pointers;
// a process that crashed gives -1.
QString Run(const QStringList& args, const QByteArray& input = {}, QByteArray* out = nullptr,
            int* status = nullptr) {
    QProcess p;
    p.start(QStringLiteral(u"gpg"), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (out != nullptr)
        *out = p.readAllStandardOutput();
    if (status != nullptr)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardError());
}

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Chooses as told: a list of fingerprints, or Cancel.
class CFakeChooser : public IRecipientChooser {
  public:
    std::optional<std::vector<std::string>> Choose(
        const std::vector<PgpKey>& keys, const std::vector<std::string>& ticked) override {
        // What was offered is recorded before the answer goes back, so a test can take a real
        // fingerprint from m_keys and see in m_lastTicked which keys were ticked beforehand.
        m_nShown++;
        m_lastTicked = ticked;
        m_keys = keys;
        return m_answer;
    }
    // No value means Cancel and an empty list means OK with nothing ticked; the two lead to
    // different failures.
    std::optional<std::vector<std::string>> m_answer;
    std::vector<std::string> m_lastTicked;
    std::vector<PgpKey> m_keys;
    int m_nShown = 0;
};

}  // namespace

// GnuPG home, keys, bus and window system are made once for the class; store, prompts and view are
// new for each test. PGPtray is absent until a test calls StartTray, so its absence can be tested
// too. A typical test selects text, calls Run on the view's Pgp() and then looks at the body, the
// clipboard and the recorded errors.
class PgpCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral(u"gpg")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral(u"dbus-daemon")).isEmpty())
            QSKIP("gpg or dbus-daemon missing");
        // A short home: gpg-agent's socket path has a small limit.
        m_home = std::make_unique<QTemporaryDir>(QStringLiteral(u"/tmp/tq.XXXXXX"));
        QVERIFY(m_home->isValid());
        // Both variables are set before the first gpg call, since gpg and the agent it starts take
        // their home from the environment. The user's own keyring stays out of the run.
        qputenv("GNUPGHOME", QFile::encodeName(m_home->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path() + QStringLiteral(u"/config")));
        // A pinentry that always cancels, for the key with a passphrase.
        const QString pinentry = m_home->path() + QStringLiteral(u"/pinentry");
        QFile script(pinentry);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script speaks the agent's line protocol: a greeting first, then one reply for each
        // command. GETPIN gets an error, BYE ends the loop, and other commands get OK, so the
        // dialog seems to work until the passphrase is asked for.
        script.write(
            "#!/bin/sh\necho 'OK ready'\nwhile read -r cmd rest; do\n"
            "  case $cmd in GETPIN) echo 'ERR 83886179 Operation cancelled' ;;\n"
            "  BYE) echo OK; exit 0 ;; *) echo OK ;; esac\ndone\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile conf(m_home->path() + QStringLiteral(u"/gpg-agent.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The agent reads this file when it starts, so it has to be in place before the first key
        // is made.
        conf.write("pinentry-program " + QFile::encodeName(pinentry) + "\n");
        conf.close();
        int status = 0;
        // The empty passphrase leaves this key unprotected, so decrypting and signing with it
        // never reach the pinentry that cancels.
        const QString err = Run(
            {QStringLiteral(u"--batch"), QStringLiteral(u"--passphrase"), QString(),
             QStringLiteral(u"--quick-gen-key"), QStringLiteral(u"Tessora Test <test@example.org>"),
             QStringLiteral(u"future-default"), QStringLiteral(u"default"),
             QStringLiteral(u"never")},
            {}, nullptr, &status);
        QVERIFY2(status == 0, qPrintable(err));
        // A second key, its secret protected by a passphrase only the pinentry could give.
        Run({QStringLiteral(u"--batch"), QStringLiteral(u"--pinentry-mode"),
             QStringLiteral(u"loopback"), QStringLiteral(u"--passphrase"),
             QStringLiteral(u"secret"), QStringLiteral(u"--quick-gen-key"),
             QStringLiteral(u"Locked <locked@example.org>"), QStringLiteral(u"future-default"),
             QStringLiteral(u"default"), QStringLiteral(u"never")},
            {}, nullptr, &status);
        // Loopback mode took the passphrase from the command line. Asked through the pinentry
        // above, it would have been cancelled and no key made.
        QCOMPARE(status, 0);
        // The agent must not keep that passphrase from the key's making.
        QProcess::execute(QStringLiteral(u"gpgconf"),
                          {QStringLiteral(u"--reload"), QStringLiteral(u"gpg-agent")});
        // The bus of this test alone.
        m_bus.start(QStringLiteral(u"dbus-daemon"),
                    {QStringLiteral(u"--session"), QStringLiteral(u"--nofork"),
                     QStringLiteral(u"--print-address=1")});
        QVERIFY(m_bus.waitForReadyRead(10000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Set before CreateWindowSystem, so that the connection goes to the private bus and not to
        // the desktop's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_windows = CreateWindowSystem();
    }

    void cleanupTestCase() {
        m_windows.reset();
        // m_home is null when initTestCase skipped before making it. Otherwise the agent that gpg
        // left running in the background is stopped; GNUPGHOME still points at the test's home, so
        // the user's own agent is not touched.
        if (m_home != nullptr)
            QProcess::execute(QStringLiteral(u"gpgconf"),
                              {QStringLiteral(u"--kill"), QStringLiteral(u"gpg-agent")});
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void init() {
        m_store = std::make_unique<CScopedMemoryStore>();
        m_prompts = std::make_unique<CFakeUserPrompts>();
        m_view = std::make_unique<CTessoraView>(nullptr, *m_prompts, nullptr);
        m_view->setPlainText(SjisToQString(kSjisBody));
        m_view->AttachPgpTray(m_windows.get(), nullptr);
    }

    // The view goes before the prompts it refers to. Dropping the service here gives the next test
    // a start without PGPtray.
    void cleanup() {
        m_view.reset();
        m_service.reset();
        m_prompts.reset();
        m_store.reset();
    }

    void encryptHandsOverJisAndGpgDecryptsIt() {
        StartTray(std::vector<std::string>{"test@example.org"});
        SelectAll();
        QVERIFY(m_view->Pgp().Run(PgpOperation::Encrypt));
        const std::string body = BodySjis();
        QVERIFY(body.rfind("-----BEGIN PGP MESSAGE-----", 0) == 0);
        QByteArray plain;
        int status = 0;
        Run({QStringLiteral(u"--batch"), QStringLiteral(u"--decrypt")}, Bytes(body), &plain,
            &status);
        QCOMPARE(status, 0);
        // KanjiCode is not set in this test, so the text goes out in its default, JIS. GnuPG must
        // give back exactly those bytes, and turned back to Shift_JIS they equal the body, CR LF
        // included.
        QCOMPARE(plain, Bytes(SjisToJis(kSjisBody)));
        QCOMPARE(JisToSjis(plain.toStdString()), kSjisBody);
        // The default PGPClearClipBord 1 leaves nothing behind.
        QVERIFY(QApplication::clipboard()->text().isEmpty());
        QVERIFY(m_prompts->m_errors.empty());
        // The replacement is one edit that Undo takes back.
        m_view->undo();
        QCOMPARE(BodySjis(), kSjisBody);
    }

    void signVerifiesInTheKanjiCodeHandedOver_data() {
        QTest::addColumn<int>("kanjiCode");
        QTest::newRow("JIS") << 0;
        QTest::newRow("SJIS") << 1;
    }
    void signVerifiesInTheKanjiCodeHandedOver() {
        QFETCH(int, kanjiCode);
        {
            CSettingsRootKey root = m_store->Root();
            root.SetDWord(kKanjiCode.name, static_cast<DWORD>(kanjiCode));
            root.SetDWord(kPGPClearClipBord.name, 0);
        }
        StartTray(std::vector<std::string>{});
        SelectAll();
        QVERIFY(m_view->Pgp().Run(PgpOperation::Sign));
        // The signed body reads back in Shift_JIS whichever code went to GnuPG.
        const std::string body = BodySjis();
        QVERIFY(body.rfind("-----BEGIN PGP SIGNED MESSAGE-----", 0) == 0);
        // The first 14 bytes are the seven two-byte characters of the first line. A clear-signed
        // message leaves the text readable, so they must appear unchanged.
        QVERIFY(body.find(kSjisBody.substr(0, 14)) != std::string::npos);
        // A signature covers exact bytes. The body reads back as Shift_JIS, so for KanjiCode 0 it
        // is turned into JIS again before gpg verifies it; for 1 it is already what was signed.
        const std::string signedBytes = kanjiCode == 0 ? SjisToJis(body) : body;
        int status = 0;
        const QString err = Run({QStringLiteral(u"--batch"), QStringLiteral(u"--verify")},
                                Bytes(signedBytes), nullptr, &status);
        QVERIFY2(status == 0, qPrintable(err));
        // PGPClearClipBord 0: the result is still there, in the type handed over.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        const QString type = QString::fromLatin1(PgpClipboardType(static_cast<DWORD>(kanjiCode)));
        QVERIFY(data->hasFormat(type));
        QVERIFY(data->data(type).startsWith("-----BEGIN PGP SIGNED MESSAGE-----"));
        QVERIFY(data->text().contains(QStringLiteral(u"日本語のテスト")));
    }

    void encryptAndSignIsBoth() {
        StartTray(std::vector<std::string>{"test@example.org"});
        SelectAll();
        QVERIFY(m_view->Pgp().Run(PgpOperation::EncryptSign));
        QByteArray plain;
        int status = 0;
        // The status option makes gpg write its machine-readable lines to standard error, which
        // Run returns. Exit code 0 alone would show only that decryption worked; GOODSIG shows
        // there was a valid signature too.
        const QString err = Run({QStringLiteral(u"--batch"), QStringLiteral(u"--status-fd"),
                                 QStringLiteral(u"2"), QStringLiteral(u"--decrypt")},
                                Bytes(BodySjis()), &plain, &status);
        QCOMPARE(status, 0);
        QVERIFY2(err.contains(QStringLiteral(u"GOODSIG")), qPrintable(err));
        QCOMPARE(plain, Bytes(SjisToJis(kSjisBody)));
    }

    void theDialogChoosesAndIsRemembered() {
        CFakeChooser chooser;
        // Passing a chooser makes StartTray turn batch mode off, so the empty recipient list leads
        // to the dialog and not straight to NoRecipient.
        StartTray(std::vector<std::string>{}, &chooser);
        // Cancel, then OK with nothing ticked, then one key.
        chooser.m_answer = std::nullopt;
        SelectAll();
        QVERIFY(!m_view->Pgp().Run(PgpOperation::Encrypt));
        chooser.m_answer = std::vector<std::string>{};
        SelectAll();
        QVERIFY(!m_view->Pgp().Run(PgpOperation::Encrypt));
        QCOMPARE(BodySjis(), kSjisBody);
        QCOMPARE(m_prompts->m_errors.size(), std::size_t(2));
        QCOMPARE(m_prompts->m_errors[0].headline,
                 SjisToQString(PgpFailureMessage(PgpFailure::Cancelled)));
        QCOMPARE(m_prompts->m_errors[1].headline,
                 SjisToQString(PgpFailureMessage(PgpFailure::NoRecipient)));
        QVERIFY(chooser.m_keys.size() >= 2);
        const std::string fpr = chooser.m_keys[0].strFingerprint;
        chooser.m_answer = std::vector<std::string>{fpr};
        SelectAll();
        QVERIFY(m_view->Pgp().Run(PgpOperation::Encrypt));
        SelectAll();
        // Encrypts the body that is already encrypted. Its result is not checked: the run serves
        // only to show the dialog once more and see that the key chosen last time comes ticked.
        m_view->Pgp().Run(PgpOperation::Encrypt);
        QCOMPARE(chooser.m_lastTicked, std::vector<std::string>{fpr});
    }

    void failuresKeepTheSelectionAndSayWhy_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("options");  // --recipient values, then "signer=" one
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("clear");
        QTest::newRow("no recipient")
            << int(PgpOperation::Encrypt) << QStringList() << int(PgpFailure::NoRecipient) << 1;
        QTest::newRow("unknown key")
            << int(PgpOperation::Encrypt) << QStringList{QStringLiteral(u"nobody@example.org")}
            << int(PgpFailure::NoKey) << 0;
        QTest::newRow("unknown signer")
            << int(PgpOperation::Sign) << QStringList{QStringLiteral(u"signer=nobody@x.org")}
            << int(PgpFailure::NoKey) << 1;
        // This key's secret needs a passphrase, so gpg asks the scripted pinentry, which cancels.
        // The failure comes back as Cancelled, the same as for a cancelled recipient dialog.
        QTest::newRow("pinentry cancelled")
            << int(PgpOperation::Sign) << QStringList{QStringLiteral(u"signer=locked@example.org")}
            << int(PgpFailure::Cancelled) << 0;
    }
    void failuresKeepTheSelectionAndSayWhy() {
        QFETCH(int, operation);
        QFETCH(QStringList, options);
        QFETCH(int, failure);
        QFETCH(int, clear);
        {
            CSettingsRootKey root = m_store->Root();
            root.SetDWord(kPGPClearClipBord.name, static_cast<DWORD>(clear));
        }
        PgpTrayOptions tray;
        tray.bBatch = true;
        for (const QString& o : options) {
            if (o.startsWith(QStringLiteral(u"signer=")))
                tray.signer = o.mid(7).toStdString();
            else
                tray.recipients.push_back(o.toStdString());
        }
        StartTray(tray, nullptr);
        QTextCursor part(m_view->document());
        part.setPosition(0);
        // Anchor 0 and position 3 select the first three characters, 日本語. With only a part
        // selected, the checks can tell a kept selection from a widened or lost one.
        part.setPosition(3, QTextCursor::KeepAnchor);
        m_view->setTextCursor(part);
        QVERIFY(!m_view->Pgp().Run(static_cast<PgpOperation>(operation)));
        QCOMPARE(BodySjis(), kSjisBody);
        QCOMPARE(m_view->textCursor().selectionStart(), 0);
        QCOMPARE(m_view->textCursor().selectionEnd(), 3);
        QCOMPARE(m_prompts->m_errors.size(), std::size_t(1));
        QCOMPARE(m_prompts->m_errors[0].headline,
                 SjisToQString(PgpFailureMessage(static_cast<PgpFailure>(failure))));
        // With PGPClearClipBord the plain text meant for PGP does not stay on the clipboard;
        // without it the clipboard keeps what was handed over.
        const QString left = QApplication::clipboard()->text();
        if (clear != 0)
            QVERIFY(left.isEmpty());
        else
            QCOMPARE(left, QStringLiteral(u"日本語"));
    }

    void withoutPgptrayTheCommandsAreOff() {
        auto frame = std::make_unique<CMainFrame>(*m_prompts);
        QVERIFY(frame->Create(nullptr));
        CTessoraView* view = frame->View();
        view->setPlainText(QStringLiteral(u"本文"));
        view->AttachPgpTray(m_windows.get(), nullptr);
        const int ids[] = {ID_PGP_ENCRYPT, ID_PGP_SIGN, ID_PGP_ENCRYPT_SIGN};
        auto enabled = [&](int id) {
            const QAction* action = frame->Action(id);
            const QWidget* button = frame->PGPBar()->widgetForAction(frame->Action(id));
            // The menu item and the tool-bar button always agree.
            return action->isEnabled() && button != nullptr && button->isEnabled();
        };
        // A selection but no PGPtray: off, and running one says so and leaves the clipboard.
        view->selectAll();
        QApplication::clipboard()->setText(QStringLiteral(u"keep"));
        view->UpdatePgpStates(true);
        for (int id : ids)
            QVERIFY(!enabled(id));
        // Run is called directly, past the disabled menu item, so it has to notice the missing
        // PGPtray itself, and before it touches the clipboard.
        QVERIFY(!view->Pgp().Run(PgpOperation::Sign));
        QCOMPARE(m_prompts->m_errors.size(), std::size_t(1));
        QCOMPARE(m_prompts->m_errors[0].headline,
                 SjisToQString(PgpFailureMessage(PgpFailure::NotRunning)));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(u"keep"));
        // PGPtray appears: on with a selection (found when the menu asks), off without one.
        StartTray(std::vector<std::string>{});
        view->UpdatePgpStates(true);
        for (int id : ids)
            QVERIFY(enabled(id));
        QVERIFY(view->m_bEncryptEnabled && view->m_bSignEnabled && view->m_bEncryptSignEnabled);
        // Moving the cursor drops the selection. UpdatePgpStates is not called here, so the
        // commands must go off through the selection change alone.
        view->moveCursor(QTextCursor::End);
        for (int id : ids)
            QVERIFY(!enabled(id));
        // PGPtray goes: off again at the next look.
        view->selectAll();
        m_service.reset();
        // The comma expression asks again at each retry, because the end of the service may take a
        // moment to show over the bus. The inner parentheses keep the comma from splitting the
        // macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((view->UpdatePgpStates(true), !enabled(ID_PGP_SIGN)), 5000);
    }

    void startCheckStartsPgptrayOnlyWhenAsked() {
        {
            CSettingsRootKey root = m_store->Root();
            root.SetDWord(kPGPtrayCheck.name, 1);
            root.SetString(kPGPtrayPath.name, "/opt/pgp/tessora-pgptray");
        }
        // Each row gives the state before AttachPgpTray and the number of starts and errors
        // expected after it. A failing start counts as started too, since the launcher records the
        // attempt.
        const struct {
            bool trayRunning;
            bool failStart;
            std::size_t started;
            std::size_t errors;
        } cases[] = {
            {false, false, 1, 0},
            {true, false, 0, 0},  // already running: nothing is started
            {false, true, 1, 1},  // a program that cannot be started is reported
        };
        for (const auto& c : cases) {
            // The service of the row before must be gone. A row without PGPtray also waits until
            // FindWindow no longer finds it, or the check could see the old one and start nothing.
            m_service.reset();
            if (c.trayRunning)
                StartTray(std::vector<std::string>{});
            else
                QTRY_VERIFY(!m_windows->FindWindow(kPgpTrayWindowClass, nullptr));
            FakeLauncher launcher;
            // Set before the view is attached, because the check and the start happen inside
            // AttachPgpTray.
            launcher.failStart = c.failStart;
            CFakeUserPrompts prompts;
            CTessoraView view(nullptr, prompts, nullptr);
            view.AttachPgpTray(m_windows.get(), &launcher);
            QCOMPARE(launcher.started.size(), c.started);
            if (c.started != 0)
                QCOMPARE(launcher.started[0], std::vector<std::string>{"/opt/pgp/tessora-pgptray"});
            QCOMPARE(prompts.m_errors.size(), c.errors);
        }
        // PGPtrayCheck 0: never started.
        m_service.reset();
        {
            CSettingsRootKey root = m_store->Root();
            root.SetDWord(kPGPtrayCheck.name, 0);
        }
        FakeLauncher launcher;
        CTessoraView view(nullptr, *m_prompts, nullptr);
        // The path is still stored, so PGPtrayCheck at 0 is what must prevent the start.
        view.AttachPgpTray(m_windows.get(), &launcher);
        QVERIFY(launcher.started.empty());
    }

    void textShiftJisCannotHoldIsNotHandedOver() {
        // The tray runs and the recipient has a key, so the emoji, which Shift_JIS has no code
        // for, is the only reason left for a refusal.
        StartTray(std::vector<std::string>{"test@example.org"});
        m_view->setPlainText(QStringLiteral(u"abc \U0001F600"));
        m_view->selectAll();
        QApplication::clipboard()->setText(QStringLiteral(u"keep"));
        QVERIFY(!m_view->Pgp().Run(PgpOperation::Encrypt));
        QCOMPARE(m_view->toPlainText(), QStringLiteral(u"abc \U0001F600"));
        QCOMPARE(m_prompts->m_errors.size(), std::size_t(1));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(u"keep"));
    }

  private:
    void StartTray(const std::vector<std::string>& recipients,
                   IRecipientChooser* chooser = nullptr) {
        PgpTrayOptions options;
        options.recipients = recipients;
        options.bBatch = chooser == nullptr;
        StartTray(options, chooser);
    }
    // Puts PGPtray on the bus and waits until FindWindow sees it; a command run sooner could fail
    // with NotRunning. A failed check leaves only this helper, so the test function runs on
    // although it is marked as failed.
    void StartTray(const PgpTrayOptions& options, IRecipientChooser* chooser) {
        m_service = std::make_unique<CPgpTrayService>(options, chooser);
        QVERIFY(m_service->Register(*m_windows));
        QTRY_VERIFY_WITH_TIMEOUT(m_windows->FindWindow(kPgpTrayWindowClass, nullptr), 5000);
    }
    void SelectAll() { m_view->selectAll(); }
    std::string BodySjis() const {
        // toRawText marks the ends of paragraphs with U+2029; DocumentTextToSjis turns them into
        // CR LF, which is why the result can be compared with kSjisBody byte for byte.
        return DocumentTextToSjis(m_view->document()->toRawText(), nullptr);
    }

    // Members are destroyed from the last to the first: service and view go before the window
    // system they use, and the home folder, removed by its destructor, goes last.
    std::unique_ptr<QTemporaryDir> m_home;
    QProcess m_bus;
    std::unique_ptr<IWindowSystem> m_windows;
    std::unique_ptr<CScopedMemoryStore> m_store;
    std::unique_ptr<CFakeUserPrompts> m_prompts;
    std::unique_ptr<CTessoraView> m_view;
    std::unique_ptr<CPgpTrayService> m_service;
};

QTEST_MAIN(PgpCommandsTest)
#include "pgp_commands_test.moc"
