// tessora-pgptray's recipient dialog: the last choice comes ticked, the search narrows the list
// by name, address or fingerprint without forgetting ticks, and the keyboard alone chooses.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "recipient_dlg.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// The second key carries two user ids, one per line, and work.example appears only in the later
// one. A search for it can therefore match only if the ids are searched and not just the address
// field.
std::vector<PgpKey> Keys() {
    return {
        {"AAAA1111AAAA1111AAAA1111AAAA1111AAAA1111", "Taro Yamada", "taro@example.jp",
         "Taro Yamada <taro@example.jp>\n"},
        {"BBBB2222BBBB2222BBBB2222BBBB2222BBBB2222", "\xE8\x8A\xB1\xE5\xAD\x90",
         "hanako@example.jp",
         "\xE8\x8A\xB1\xE5\xAD\x90 <hanako@example.jp>\nHanako Work <hanako@work.example>\n"},
        {"CCCC3333CCCC3333CCCC3333CCCC3333CCCC3333", "Ken", "ken@example.org",
         "Ken <ken@example.org>\n"},
    };
}

// Returns the column 1 text, the address, of each row that is not hidden, in list order. Filtering
// hides rows and leaves them in the tree, so counting items would not show what the search did.
QStringList Shown(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden())
            out << list->topLevelItem(i)->text(1);
    return out;
}

}  // namespace

class PgpRecipientDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void lastChoiceIsTickedAndSearchNarrows() {
        // The second remembered entry, "gone", matches no key. It must be dropped, so Ticked()
        // returns the one fingerprint that exists.
        CRecipientDlg dialog(Keys(), {"CCCC3333CCCC3333CCCC3333CCCC3333CCCC3333", "gone"});
        QCOMPARE(dialog.Ticked(),
                 std::vector<std::string>{"CCCC3333CCCC3333CCCC3333CCCC3333CCCC3333"});
        const struct {
            const char16_t* search;
            QStringList shown;
        } cases[] = {
            {u"", {u"taro@example.jp"_s, u"hanako@example.jp"_s, u"ken@example.org"_s}},
            {u"HANAKO", {u"hanako@example.jp"_s}},        // letter case ignored
            {u"work.example", {u"hanako@example.jp"_s}},  // any user id of the key
            {u"花子", {u"hanako@example.jp"_s}},
            {u"aaaa1111", {u"taro@example.jp"_s}},  // the fingerprint
            {u"example.org", {u"ken@example.org"_s}},
            {u"nobody", {}},
        };
        // The searches run one after another on the same dialog, so a row hidden by one must come
        // back when the next matches it. The last, "nobody", hides all three rows, which leaves
        // the ticked key hidden for the check after the loop.
        for (const auto& c : cases) {
            dialog.SearchEdit()->setText(QString::fromUtf16(c.search));
            QCOMPARE(Shown(dialog.KeyList()), c.shown);
        }
        // A tick hidden by the search still counts.
        QCOMPARE(dialog.Ticked().size(), std::size_t(1));
        // Every control is named for screen readers.
        QVERIFY(!dialog.SearchEdit()->accessibleName().isEmpty());
        QVERIFY(!dialog.KeyList()->accessibleName().isEmpty());
    }

    void keyboardAloneChooses() {
        CRecipientDlg dialog(Keys(), {});
        dialog.show();
        // Keyboard focus needs an exposed, active window, and activation can arrive late, so the
        // focus check below retries instead of testing once.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QTRY_VERIFY(dialog.SearchEdit()->hasFocus());
        QTest::keyClicks(dialog.SearchEdit(), QStringLiteral(u"hanako"));
        // Down is sent to the search field and has to move the focus to the list, so no Tab or
        // mouse is needed.
        QTest::keyClick(dialog.SearchEdit(), Qt::Key_Down);
        QVERIFY(dialog.KeyList()->hasFocus());
        // Space ticks the current row. That must be the match left by the search, BBBB..., and not
        // the hidden first row AAAA....
        QTest::keyClick(dialog.KeyList(), Qt::Key_Space);
        QCOMPARE(dialog.Ticked(),
                 std::vector<std::string>{"BBBB2222BBBB2222BBBB2222BBBB2222BBBB2222"});
        // Return pressed in the list accepts the dialog, so focus need not move to a button first.
        QTest::keyClick(dialog.KeyList(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(PgpRecipientDlgTest)
#include "pgp_recipient_dlg_test.moc"
