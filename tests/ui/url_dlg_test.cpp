// The URL entry dialog: it shows the caller's texts, gives back what was typed on OK (anything,
// empty included), keeps the caller's texts on Cancel, refuses what Shift_JIS cannot hold, and
// works from the keyboard with every control named.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/url_dlg.h"
#include "ui/dialogs/url_entry_dialog.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// The control Tab moves to from `widget`.
QWidget* NextTab(QWidget* widget) {
    // The focus chain is a ring through all widgets of the window, labels and containers included,
    // so those without Tab focus are stepped over. Visibility and enabled state are not looked at,
    // which lets it work on a dialog that was never shown.
    QWidget* next = widget->nextInFocusChain();
    // Coming back to the start ends the walk, so a window with a single Tab stop gives that same
    // widget instead of looping forever.
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

}  // namespace

// The tests either go through CUrlEntryDialog, where m_runModal plays the user inside EditUrl(),
// or use CUrlDlg directly when they need its members or a real window.
class UrlDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void okGivesWhateverWasTyped_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::newRow("both") << u"会社のﾎｰﾑﾍﾟｰｼﾞ"_s << u"https://example.co.jp/"_s;
        // Empty texts accepted with OK are an answer of their own and must overwrite the caller's
        // texts, unlike a Cancel.
        QTest::newRow("both empty") << u""_s << u""_s;
        QTest::newRow("title only") << u"地図"_s << u""_s;
        // The trailing space is deliberate: the text has to come back untrimmed.
        QTest::newRow("not a URL") << u""_s << u"ただの文字 "_s;
        QTest::newRow("reserved signature title") << u"(無し)"_s << u"x"_s;
    }
    void okGivesWhateverWasTyped() {
        QFETCH(QString, title);
        QFETCH(QString, url);
        CFakeUserPrompts prompts;
        CUrlEntryDialog entry(prompts);
        QStringList shown;
        prompts.m_runModal = [&](QDialog& d) {
            auto* t = d.findChild<QLineEdit*>(u"1051"_s);
            auto* u = d.findChild<QLineEdit*>(u"1052"_s);
            // Read before the fields are overwritten, to show that the dialog opened with the
            // caller's texts.
            shown << t->text() << u->text();
            t->setText(title);
            u->setText(url);
            d.accept();
            // Passes on the dialog's own result, so an accept() that was refused would not count
            // as OK.
            return d.result();
        };
        // Starts with texts that no row uses, so a value that was not written back is noticed even
        // when the row expects an empty string.
        QString gotTitle = u"旧ﾀｲﾄﾙ"_s;
        QString gotUrl = u"http://old/"_s;
        QVERIFY(entry.EditUrl(nullptr, gotTitle, gotUrl));
        QCOMPARE(shown, (QStringList{u"旧ﾀｲﾄﾙ"_s, u"http://old/"_s}));
        QCOMPARE(gotTitle, title);
        QCOMPARE(gotUrl, url);
        QVERIFY(prompts.m_errors.empty());
        QCOMPARE(prompts.m_dialogs, QStringList{u"140"_s});
    }

    void cancelKeepsTheCallersTexts() {
        CFakeUserPrompts prompts;
        CUrlEntryDialog entry(prompts);
        prompts.m_runModal = [](QDialog& d) {
            d.show();
            auto* t = d.findChild<QLineEdit*>(u"1051"_s);
            // Something has to be changed first, or texts copied back by mistake on Cancel would
            // look the same as texts left alone.
            t->setText(u"changed"_s);
            QTest::keyClick(t, Qt::Key_Escape);
            return d.result();
        };
        QString title = u"A"_s;
        QString url = u"B"_s;
        QVERIFY(!entry.EditUrl(nullptr, title, url));
        QCOMPARE(title, u"A"_s);
        QCOMPARE(url, u"B"_s);
    }

    void enterInEitherFieldIsOk() {
        for (const QString& field : {u"1051"_s, u"1052"_s}) {
            CFakeUserPrompts prompts;
            CUrlDlg dialog(prompts);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* edit = dialog.findChild<QLineEdit*>(field);
            QTest::keyClicks(edit, u"abc"_s);
            // A line edit passes Return on to the dialog, which presses its default button. The
            // other field is still empty, and that does not stop the dialog from closing.
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(field == u"1051"_s ? dialog.m_strTitle : dialog.m_strURL, u"abc"_s);
        }
    }

    // Each row has one text that cannot be encoded, and what names the field the message must
    // blame.
    void refusesTextShiftJisCannotHold_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("what");
        QTest::newRow("title") << u"Café ☃"_s << u"https://x/"_s << u"ﾀｲﾄﾙ"_s;
        // The kana and kanji in the address can be encoded; it is the emoji that cannot.
        QTest::newRow("url") << u"ok"_s << u"https://例え.jp/😀"_s << u"URL"_s;
    }
    void refusesTextShiftJisCannotHold() {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(QString, what);
        CFakeUserPrompts prompts;
        CUrlDlg dialog(prompts);
        // Differs from the typed title, so a member written before the check had passed would be
        // noticed.
        dialog.m_strTitle = u"元"_s;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.TitleEdit()->setText(title);
        dialog.UrlEdit()->setText(url);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        // The space after the name makes sure that the field's whole name opens the message.
        QVERIFY(prompts.m_errors[0].headline.startsWith(what + u' '));
        QVERIFY(prompts.m_errors[0].headline.contains(u"Shift_JIS"_s));
        // Nothing typed is lost; the members keep what the caller gave.
        QCOMPARE(dialog.TitleEdit()->text(), title);
        QCOMPARE(dialog.UrlEdit()->text(), url);
        QCOMPARE(dialog.m_strTitle, u"元"_s);
    }

    void textsOrderAndAccessibleNames() {
        CFakeUserPrompts prompts;
        CUrlDlg dialog(prompts);
        QCOMPARE(dialog.windowTitle(), u"URL"_s);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
            // The buddy ties a label to its field; the field's accessible name must match the
            // visible label text.
            QVERIFY(label->buddy() != nullptr);
            QCOMPARE(label->buddy()->accessibleName(), label->text());
        }
        // findChildren() lists direct children in the order they were added, which the next check
        // relies on when it takes entry 0 as the title's label.
        QCOMPARE(labels, (QStringList{u"ﾀｲﾄﾙ"_s, u"URL"_s}));
        QCOMPARE(dialog.findChildren<QLabel*>()[0]->buddy(), dialog.TitleEdit());
        auto* ok = dialog.findChild<QPushButton*>(u"1"_s);
        auto* cancel = dialog.findChild<QPushButton*>(u"2"_s);
        QVERIFY(ok && cancel);
        // Being the default button is what makes Enter in a field work as OK.
        QVERIFY(ok->isDefault());
        QCOMPARE(cancel->text(), u"ｷｬﾝｾﾙ"_s);
        QCOMPARE(NextTab(dialog.TitleEdit()), dialog.UrlEdit());
        QCOMPARE(NextTab(dialog.UrlEdit()), ok);
        QCOMPARE(NextTab(ok), cancel);
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            // Wider than a Tab stop: a control that takes the focus only by mouse needs a name
            // too.
            if (w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(UrlDlgTest)
#include "url_dlg_test.moc"
