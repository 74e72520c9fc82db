// The signature title dialog: which titles it accepts and refuses (with the message and the
// title put back), OK and Cancel through the keyboard, and the controls' accessible names.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/title_dlg.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// The control Tab moves to from `widget`.
QWidget* NextTab(QWidget* widget) {
    // The focus chain is a ring through all widgets of the window, including labels and the dialog
    // itself, so those that Tab skips are stepped over. If nothing else takes Tab, the walk comes
    // back round and returns the widget it started from.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

}  // namespace

// Most tests replace the modal loop with a callback in the fake prompts, which plays the user; the
// others show the dialog and drive it directly.
class TitleDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void acceptsOrRefuses_data() {
        QTest::addColumn<QStringList>("inUse");
        // The entry being renamed, or -1 for a new title. That entry is left out of the duplicate
        // check, so a title can keep its own name.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: accepted
        const QStringList list{u"Work"_s, u"個人"_s, u"Sig"_s};
        const QString reserved = u"このﾀｲﾄﾙは予約されています"_s;
        const QString taken = u"このﾀｲﾄﾙはすでに登録されています"_s;
        QTest::newRow("new title") << list << -1 << u""_s << u"Home"_s << u""_s;
        QTest::newRow("reserved, new") << list << -1 << u""_s << u"(無し)"_s << reserved;
        QTest::newRow("reserved, rename") << list << 1 << u"個人"_s << u"(無し)"_s << reserved;
        // Being the renamed entry's own title does not help here: index 0 would pass the duplicate
        // check, but the reserved title is refused all the same.
        QTest::newRow("reserved even when listed") << QStringList{u"(無し)"_s} << 0 << u"(無し)"_s
                                                   << u"(無し)"_s << reserved;
        // The reserved title is matched exactly: シ in katakana is a different character from し in
        // hiragana, so this one is accepted.
        QTest::newRow("other case of reserved") << list << -1 << u""_s << u"(無シ)"_s << u""_s;
        QTest::newRow("duplicate") << list << -1 << u""_s << u"個人"_s << taken;
        // Duplicates, unlike the reserved title, are found regardless of letter case, so "WORK"
        // clashes with "Work".
        QTest::newRow("duplicate, other case") << list << -1 << u""_s << u"WORK"_s << taken;
        // Index 2 exempts "Sig" only; "work" still meets the entry at index 0.
        QTest::newRow("other entry's title") << list << 2 << u"Sig"_s << u"work"_s << taken;
        QTest::newRow("own title") << list << 0 << u"Work"_s << u"Work"_s << u""_s;
        QTest::newRow("own title, other case") << list << 0 << u"Work"_s << u"wORK"_s << u""_s;
        // This row and the next make sure that whole titles are compared: "Wor" begins "Work", and
        // "Signature" begins with "Sig", yet neither is a duplicate.
        QTest::newRow("beginning of a title") << list << -1 << u""_s << u"Wor"_s << u""_s;
        QTest::newRow("longer than a title") << list << -1 << u""_s << u"Signature"_s << u""_s;
        // An empty title is allowed, but it counts as a title like any other, so the next row
        // refuses a second one.
        QTest::newRow("empty") << list << -1 << u""_s << u""_s << u""_s;
        QTest::newRow("empty, one empty in use")
            << QStringList{u"A"_s, u""_s} << -1 << u""_s << u""_s << taken;
        QTest::newRow("no list") << QStringList{} << -1 << u""_s << u"A"_s << u""_s;
    }
    void acceptsOrRefuses() {
        QFETCH(QStringList, inUse);
        QFETCH(int, index);
        QFETCH(QString, opened);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QListWidget list;
        list.addItems(inUse);
        CFakeUserPrompts prompts;
        CTitleDlg dialog(prompts);
        // The title, list and index are the dialog's input and must be set before DoModal, which
        // copies the title into the edit.
        dialog.m_strTitle = opened;
        dialog.m_pList = &list;
        dialog.m_nIndex = index;
        // Runs in place of the modal loop: it types the title, presses OK and returns whatever
        // result that left. After a refusal the result is still 0, which equals Rejected.
        prompts.m_runModal = [&](QDialog& d) {
            dialog.TitleEdit()->setText(typed);
            d.accept();
            return d.result();
        };
        dialog.DoModal();
        if (message.isEmpty()) {
            QVERIFY(prompts.m_errors.empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.m_strTitle, typed);
        } else {
            QCOMPARE(prompts.ErrorTexts(), QStringList{message + u'\n'});
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(dialog.m_strTitle, opened);
            // A refused title is replaced in the edit by the one the dialog was opened with.
            QCOMPARE(dialog.TitleEdit()->text(), opened);
        }
        QCOMPARE(list.count(), inUse.size());  // the dialog never changes the caller's list
    }

    // Uses show instead of DoModal, so the dialog can be watched staying open after the first
    // Return and closing after the second.
    void aRefusalKeepsTheDialogOpenForAnotherTry() {
        QListWidget list;
        list.addItems({u"A"_s});
        CFakeUserPrompts prompts;
        CTitleDlg dialog(prompts);
        dialog.m_pList = &list;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Differs from the listed "A" in case only, so it is refused as a duplicate.
        dialog.TitleEdit()->setText(u"a"_s);
        QTest::keyClick(dialog.TitleEdit(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The dialog was opened without a title, so putting the title back empties the edit.
        QCOMPARE(dialog.TitleEdit()->text(), u""_s);
        dialog.TitleEdit()->setText(u"B"_s);
        QTest::keyClick(dialog.TitleEdit(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.m_strTitle, u"B"_s);
    }

    void refusesTextShiftJisCannotHold() {
        CFakeUserPrompts prompts;
        // No list is set, so the text can be refused for its characters alone and not as a
        // duplicate.
        CTitleDlg dialog(prompts);
        dialog.m_strTitle = u"旧"_s;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // 署名 can be written in Shift_JIS and the emoji cannot; the message has to name the
        // character at fault.
        dialog.TitleEdit()->setText(u"署名😀"_s);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        QVERIFY(prompts.m_errors[0].headline.contains(u"😀"_s));
        QVERIFY(prompts.m_errors[0].headline.contains(u"Shift_JIS"_s));
        // The typed text stays for mending; the title is unchanged.
        QCOMPARE(dialog.TitleEdit()->text(), u"署名😀"_s);
        QCOMPARE(dialog.m_strTitle, u"旧"_s);
    }

    void escapeCancelsAndKeepsTheTitle() {
        CFakeUserPrompts prompts;
        CTitleDlg dialog(prompts);
        dialog.m_strTitle = u"旧"_s;
        prompts.m_runModal = [&](QDialog& d) {
            // Without being shown, the dialog would be invisible from the start and the check
            // after DoModal would prove nothing.
            d.show();
            dialog.TitleEdit()->setText(u"新"_s);
            QTest::keyClick(dialog.TitleEdit(), Qt::Key_Escape);
            return d.result();
        };
        QCOMPARE(dialog.DoModal(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // Only an accepted dialog copies the edit into m_strTitle, so the typed 新 is dropped.
        QCOMPARE(dialog.m_strTitle, u"旧"_s);
        QCOMPARE(prompts.m_dialogs, QStringList{u"146"_s});
    }

    void textsOrderAndAccessibleNames() {
        CFakeUserPrompts prompts;
        CTitleDlg dialog(prompts);
        dialog.m_strTitle = u"Work"_s;
        // Returns at once: DoModal is needed only to fill the edit from m_strTitle before the
        // controls are examined.
        prompts.m_runModal = [](QDialog&) { return int(QDialog::Rejected); };
        dialog.DoModal();
        QCOMPARE(dialog.windowTitle(), u"ﾀｲﾄﾙ"_s);
        QCOMPARE(dialog.TitleEdit()->text(), u"Work"_s);
        auto* label = dialog.findChild<QLabel*>();
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), u"ﾀｲﾄﾙ"_s);
        // The buddy ties the label to the edit, both for the keyboard and for screen readers.
        QCOMPARE(label->buddy(), dialog.TitleEdit());
        // The buttons are found by object name, so renaming them in the dialog breaks this lookup.
        auto* ok = dialog.findChild<QPushButton*>(u"1"_s);
        auto* cancel = dialog.findChild<QPushButton*>(u"2"_s);
        QVERIFY(ok && cancel);
        QVERIFY(ok->isDefault());
        QCOMPARE(cancel->text(), u"ｷｬﾝｾﾙ"_s);
        // Tab has to go from the edit to OK and then to Cancel.
        QCOMPARE(NextTab(dialog.TitleEdit()), ok);
        QCOMPARE(NextTab(ok), cancel);
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            // Only controls that can take the focus need a name; the object name in the message
            // tells which one lacks it.
            if (w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

// Creates the QApplication that widgets need before any test runs; the .moc include below it
// belongs to the Q_OBJECT class defined in this source file.
QTEST_MAIN(TitleDlgTest)
#include "title_dlg_test.moc"
