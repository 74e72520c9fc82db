// The header detail sheet: the tree-chosen pages, the caption line, the address pages' lists
// and "変更", and what OK and Cancel give back.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/dialogs/detail_sheet.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// Drives a CDetailSheet through its public calls and checks what it shows and what it hands back.
// The usual order is to fill the values, call OnInitDialog to build the tree and the first page,
// switch pages with SetActivePage or through the tree, and read the values again after accept or
// reject. The address pages open their selection dialog through prompts.m_runModal, so a test that
// clicks the change button sets that callback first and plays the user's part in it. This filler
// supplies the address book: one root with a single address below it.
bool FillOneAddress(QTreeWidget& tree) {
    QTreeWidgetItem* root = AddAddressTreeItem(tree, nullptr, AddressItemKind::Root, u"ｱﾄﾞﾚｽ帳"_s);
    AddAddressTreeItem(tree, root, AddressItemKind::Address, u"D"_s, u"d@example.jp"_s);
    return true;
}

// Keeps the row order and any blanks inside a text, so that a comparison can tell " y" from "y".
QStringList ListTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.append(list.item(i)->text());
    }
    return texts;
}

// Called before OnInitDialog, because the pages take their text from these values when they are
// built. The values cover separate cases: a plain list, a list with a blank after its comma, an
// empty list, and several lines in one value.
void FillSheet(CDetailSheet& sheet) {
    sheet.Value(CDetailSheet::kSubject) = "subject";
    sheet.Value(CDetailSheet::kTo) = "a,b,c";
    sheet.Value(CDetailSheet::kCc) = "x, y";
    sheet.Value(CDetailSheet::kBcc) = "";
    sheet.Value(CDetailSheet::kFrom) = "me@example.jp";
    sheet.Value(CDetailSheet::kReplyTo) = "back@example.jp";
    // Lines are parted by CR LF with none after the last; okTakesEditsOfShownPagesOnly relies on
    // the same form coming back.
    sheet.Value(CDetailSheet::kOther) = "X-A: 1\r\nX-B: 2";
}

}  // namespace

// Each test builds its own prompts and sheet, so no state passes from one to another. Qt Test runs
// the private slots, and a slot ending in _data supplies the rows for the slot of the same name.
class DetailSheetTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnSubjectWithItsCaption() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        // Called by hand because the sheet is not executed here; the tree, the caption and the
        // first page are then ready without a visible window.
        sheet.OnInitDialog();
        QCOMPARE(sheet.windowTitle(), u"ﾍｯﾀﾞ詳細"_s);
        QCOMPARE(sheet.ActivePage(), int(CDetailSheet::kSubject));
        QCOMPARE(sheet.Explanation()->text(), u"Subject:"_s);
        QCOMPARE(sheet.Tree()->currentItem()->text(0), u"Subject"_s);

        QStringList items;
        for (int i = 0; i < sheet.Tree()->topLevelItemCount(); ++i) {
            items.append(sheet.Tree()->topLevelItem(i)->text(0));
        }
        // The order is more than looks: treeSelectsPageAndCaption uses a page constant as the
        // index of its top-level item.
        QCOMPARE(items, (QStringList{u"Subject"_s, u"To"_s, u"Cc"_s, u"Bcc"_s, u"From"_s,
                                     u"ReplyTo"_s, u"その他"_s}));
        // Controls carry their number as object name. 1025 occurs on several pages, so the search
        // starts at one page and not at the sheet.
        auto* edit = sheet.m_page1.findChild<QPlainTextEdit*>(u"1025"_s);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->toPlainText(), u"subject"_s);
        // Pages not shown yet have built nothing.
        QVERIFY(!sheet.m_page7.IsCreated());
    }

    // Captions are spelled out because they are not the tree texts: the item ReplyTo, for example,
    // has the caption "Reply-To:".
    void treeSelectsPageAndCaption_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        QTest::newRow("To") << int(CDetailSheet::kTo) << u"To;"_s;
        QTest::newRow("Cc") << int(CDetailSheet::kCc) << u"Cc:"_s;
        QTest::newRow("Bcc") << int(CDetailSheet::kBcc) << u"Bcc:"_s;
        QTest::newRow("From") << int(CDetailSheet::kFrom) << u"From;"_s;
        QTest::newRow("ReplyTo") << int(CDetailSheet::kReplyTo) << u"Reply-To:"_s;
        QTest::newRow("other") << int(CDetailSheet::kOther) << u"その他"_s;
    }
    void treeSelectsPageAndCaption() {
        QFETCH(int, page);
        QFETCH(QString, caption);
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        sheet.OnInitDialog();
        // Changing the current item stands for the user's click; the sheet has to switch page and
        // caption before this call returns, since no event loop runs afterwards.
        sheet.Tree()->setCurrentItem(sheet.Tree()->topLevelItem(page));
        QCOMPARE(sheet.ActivePage(), page);
        QCOMPARE(sheet.Explanation()->text(), caption);
        QVERIFY(sheet.Page(page).IsCreated());
        // The sheet itself is not shown, so isVisible would be false for any page. isVisibleTo
        // asks whether the page would appear if the sheet did.
        QVERIFY(sheet.Page(page).isVisibleTo(&sheet));
    }

    // "a,b,c" gives three rows. The page only cuts the value at its commas; trimming is left to
    // the selection dialog, as changeThroughSelectionDialog shows.
    void addressPageSplitsAtBareCommas() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        sheet.OnInitDialog();
        sheet.SetActivePage(CDetailSheet::kTo);
        QCOMPARE(ListTexts(*sheet.m_page2.List()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        // A blank after a comma is kept at the start of the next entry.
        sheet.SetActivePage(CDetailSheet::kCc);
        QCOMPARE(ListTexts(*sheet.m_page3.List()), (QStringList{u"x"_s, u" y"_s}));
        sheet.SetActivePage(CDetailSheet::kBcc);
        // An empty value gives no rows at all, not one empty row.
        QCOMPARE(sheet.m_page4.List()->count(), 0);
    }

    // Runs the selection dialog twice on the value "x, y", first cancelled and then accepted, to
    // separate what the dialog shows from what the page takes over.
    void changeThroughSelectionDialog() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        sheet.OnInitDialog();
        sheet.SetActivePage(CDetailSheet::kCc);
        CDetailAddressPage& page = sheet.m_page3;

        // Cancel in the selection dialog: list and value stay.
        QStringList seen;
        // The fake hands over the dialog instead of executing it, so the callback has to
        // initialise it, act on it and return its result. The cast holds because the change button
        // opens a CAddressSelectDlg.
        prompts.m_runModal = [&seen](QDialog& modal) {
            auto& dlg = static_cast<CAddressSelectDlg&>(modal);
            if (!dlg.OnInitDialog()) {
                return int(QDialog::Rejected);
            }
            seen = ListTexts(*dlg.List());
            // Emptying the list before rejecting gives the check its force: a page that took the
            // list in spite of Cancel would end up empty.
            dlg.List()->clear();
            dlg.reject();
            return dlg.result();
        };
        page.ChangeButton()->click();
        // The dialog trims its entries, so it shows "y" while the page behind it still lists " y".
        QCOMPARE(seen, (QStringList{u"x"_s, u"y"_s}));
        QCOMPARE(ListTexts(*page.List()), (QStringList{u"x"_s, u" y"_s}));

        // OK without changes: the blank after the comma is gone.
        prompts.m_runModal = [](QDialog& modal) {
            auto& dlg = static_cast<CAddressSelectDlg&>(modal);
            if (!dlg.OnInitDialog()) {
                return int(QDialog::Rejected);
            }
            dlg.accept();
            return dlg.result();
        };
        page.ChangeButton()->click();
        // The value is already new although the sheet has not been accepted: the page stores the
        // dialog's result at once and refreshes its list from it. "x, y" became the entries x and
        // y, joined again as "x,y".
        QCOMPARE(sheet.Value(CDetailSheet::kCc), std::string("x,y"));
        QCOMPARE(ListTexts(*page.List()), (QStringList{u"x"_s, u"y"_s}));
    }

    // Complements the test above by letting the dialog run its own modal loop, so its
    // initialisation and its buttons are exercised without direct calls.
    void changeRunsTheRealDialog() {
        CFakeUserPrompts prompts;
        prompts.m_runModal = [](QDialog& dialog) { return dialog.exec(); };
        CDetailSheet sheet(FillOneAddress, prompts);
        sheet.Value(CDetailSheet::kBcc) = "";
        sheet.OnInitDialog();
        sheet.SetActivePage(CDetailSheet::kBcc);
        // The modal dialog: pick the one address, add it, OK.
        QTimer::singleShot(0, &sheet, [] {
            // The timer has to be set before the click, because click() does not return until the
            // dialog closes. It fires inside the dialog's own loop, when the dialog is the active
            // modal widget.
            auto* dlg = qobject_cast<CAddressSelectDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg != nullptr);
            dlg->Tree()->setCurrentItem(dlg->Tree()->topLevelItem(0)->child(0));
            dlg->findChild<QPushButton*>(u"1033"_s)->click();
            // Button 1 is OK; it ends the modal loop and lets the outer click() return.
            dlg->findChild<QPushButton*>(u"1"_s)->click();
        });
        sheet.m_page4.ChangeButton()->click();
        QCOMPARE(sheet.Value(CDetailSheet::kBcc), std::string("d@example.jp"));
    }

    // Edits three of the seven pages and leaves the others unopened, to show that accept collects
    // text from built pages and keeps the stored value for the rest.
    void okTakesEditsOfShownPagesOnly() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        sheet.OnInitDialog();
        // This edit has to outlive two page switches, since it is read only when the sheet is
        // accepted.
        sheet.m_page1.findChild<QPlainTextEdit*>(u"1025"_s)->setPlainText(u"new subject"_s);
        sheet.SetActivePage(CDetailSheet::kFrom);
        sheet.m_page5.findChild<QLineEdit*>(u"1025"_s)->setText(u"other@example.jp"_s);
        sheet.SetActivePage(CDetailSheet::kOther);
        // Looked up after the switch, because the control does not exist until its page has been
        // shown.
        auto* other = sheet.m_page7.findChild<QPlainTextEdit*>(u"1025"_s);
        // The edit holds its lines parted by LF alone, so the CR LF of the stored value is
        // converted on the way in and restored on the way out.
        QCOMPARE(other->toPlainText(), u"X-A: 1\nX-B: 2"_s);
        // Without wrapping, one row on the screen is one header line.
        QCOMPARE(other->lineWrapMode(), QPlainTextEdit::NoWrap);
        other->setPlainText(u"X-A: 1\nX-B: 2\nX-C: 3"_s);
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(sheet.Value(CDetailSheet::kSubject), std::string("new subject"));
        QCOMPARE(sheet.Value(CDetailSheet::kFrom), std::string("other@example.jp"));
        // Three rows come back with two CR LF pairs between them and none at the end.
        QCOMPARE(sheet.Value(CDetailSheet::kOther), std::string("X-A: 1\r\nX-B: 2\r\nX-C: 3"));
        // Never shown: passed through unchanged.
        QVERIFY(!sheet.m_page6.IsCreated());
        QCOMPARE(sheet.Value(CDetailSheet::kReplyTo), std::string("back@example.jp"));
        QCOMPARE(sheet.Value(CDetailSheet::kTo), std::string("a,b,c"));
    }

    // A UTF-8 message's fields go through the sheet in UTF-8: characters Shift_JIS has no code
    // for come back whole, from the edit pages and from the address dialog.
    void utf8ValuesComeBackWhole() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        // Set before OnInitDialog, so the codec is in place before any page turns bytes into text.
        sheet.SetCodec(CMessageCodec(MessageCharset::Utf8));
        // The bytes C3 BC are U+00FC and F0 A0 AE B7 are U+20BB7. The second lies outside the
        // basic plane and takes two QChars, so it also catches code that treats one QChar as one
        // character.
        const std::string from = "M\xC3\xBCller \xF0\xA0\xAE\xB7 <m@example.jp>";  // Müller 𠮷
        sheet.Value(CDetailSheet::kFrom) = from;
        sheet.Value(CDetailSheet::kBcc) = from;
        sheet.OnInitDialog();
        sheet.SetActivePage(CDetailSheet::kFrom);
        QCOMPARE(sheet.m_page5.findChild<QLineEdit*>(u"1025"_s)->text(),
                 u"Müller 𠮷 <m@example.jp>"_s);
        sheet.SetActivePage(CDetailSheet::kBcc);
        prompts.m_runModal = [](QDialog& modal) {
            auto& dlg = static_cast<CAddressSelectDlg&>(modal);
            if (!dlg.OnInitDialog()) {
                return int(QDialog::Rejected);
            }
            dlg.accept();
            return dlg.result();
        };
        // Sends the Bcc value through the dialog and back. It has no comma and no outer blanks, so
        // splitting and joining must give the same bytes.
        sheet.m_page4.ChangeButton()->click();
        sheet.accept();
        QCOMPARE(sheet.Value(CDetailSheet::kFrom), from);
        QCOMPARE(sheet.Value(CDetailSheet::kBcc), from);
    }

    void longFromComesBackWhole() {
        // 40000 characters exceed QLineEdit's default limit of 32767, at which a field with
        // default settings would cut the text.
        const std::string from(40000, 'f');
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        sheet.Value(CDetailSheet::kFrom) = from;
        sheet.OnInitDialog();
        // The page has to be shown; otherwise the value would pass through without touching the
        // field and the test would prove nothing.
        sheet.SetActivePage(CDetailSheet::kFrom);
        sheet.accept();
        QCOMPARE(sheet.Value(CDetailSheet::kFrom), from);
    }

    void cancelButtonRejects() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        // Queued before exec, which blocks; it runs once the sheet's loop has started, when the
        // first page must already be built.
        QTimer::singleShot(0, &sheet, [&sheet] {
            sheet.m_page1.findChild<QPlainTextEdit*>(u"1025"_s)->setPlainText(u"changed"_s);
            sheet.findChild<QPushButton*>(u"2"_s)->click();
        });
        QCOMPARE(sheet.exec(), int(QDialog::Rejected));
        // The changed text was only in the page's control, and reject does not copy it into the
        // value.
        QCOMPARE(sheet.Value(CDetailSheet::kSubject), std::string("subject"));
    }

    // The second column names the first stop inside the page. An address page has 1050 as its only
    // stop, so its list is passed over.
    void tabGoesFromTreeIntoThePageThenToOk_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::newRow("Subject") << int(CDetailSheet::kSubject) << u"1025"_s;
        QTest::newRow("To") << int(CDetailSheet::kTo) << u"1050"_s;
        QTest::newRow("From") << int(CDetailSheet::kFrom) << u"1025"_s;
        QTest::newRow("other") << int(CDetailSheet::kOther) << u"1025"_s;
    }
    void tabGoesFromTreeIntoThePageThenToOk() {
        // Pages build their controls when first shown, after the buttons exist; Tab must
        // still run tree, page, OK, Cancel.
        QFETCH(int, page);
        QFETCH(QString, control);
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        sheet.OnInitDialog();
        sheet.show();
        // Keyboard focus needs an active window, so the test waits for one before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        sheet.SetActivePage(page);
        sheet.Tree()->setFocus();
        QTRY_VERIFY(sheet.Tree()->hasFocus());
        // Four presses make a full round: the page's control, OK (1), Cancel (2) and back to the
        // tree (1070). On the pages with a QPlainTextEdit this also shows that Tab leaves the
        // edit, which by default would insert a tab character.
        const QStringList expected{control, u"1"_s, u"2"_s, u"1070"_s};
        QStringList seen;
        for (int i = 0; i < expected.size(); ++i) {
            // Each key goes to whatever has the focus now, so a wrong stop shows up in the list of
            // names.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(seen, expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
    }

    void enterOnChangePressesIt() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        int runs = 0;
        // Counts the openings and answers as a cancel, so the page's value plays no part.
        prompts.m_runModal = [&runs](QDialog&) {
            ++runs;
            return int(QDialog::Rejected);
        };
        sheet.OnInitDialog();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        sheet.SetActivePage(CDetailSheet::kTo);
        QPushButton* change = sheet.m_page2.ChangeButton();
        change->setFocus();
        QTRY_VERIFY(change->hasFocus());
        QTest::keyClick(change, Qt::Key_Return);
        QCOMPARE(runs, 1);
        // Still being visible shows that Return stayed with the focused button and did not also
        // press OK, which would have closed the sheet.
        QVERIFY(sheet.isVisible());
        sheet.reject();
    }

    void pageControlsAreNamedForScreenReaders() {
        // The fields have no label of their own (the caption line shows above them); each
        // is named after its page's tree item.
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        sheet.OnInitDialog();
        for (int page = 0; page < CDetailSheet::kPageCount; ++page) {
            sheet.SetActivePage(page);
            // Guards against an empty pass: a page without any numbered control would otherwise
            // run through the loop unchecked.
            int checked = 0;
            for (QWidget* control : sheet.Page(page).findChildren<QWidget*>()) {
                bool isControl = false;
                // Only the success flag matters: "1025" converts and marks one of the sheet's own
                // controls, while names that are not numbers belong to Qt's inner widgets.
                control->objectName().toInt(&isControl);
                if (!isControl) {
                    continue;  // the edits' viewports and scroll bars, named by Qt or not
                }
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                QVERIFY(accessible != nullptr);
                const QString name = accessible->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
                // 1050 is left out of this comparison, but it still needs a name that is not
                // empty.
                if (control->objectName() != u"1050"_s) {
                    QCOMPARE(name, sheet.Page(page).TreeText());
                }
                ++checked;
            }
            QVERIFY(checked > 0);
        }
    }

    void enterInSubjectPressesOk() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillOneAddress, prompts);
        FillSheet(sheet);
        QTimer::singleShot(0, &sheet, [&sheet] {
            auto* edit = sheet.m_page1.findChild<QPlainTextEdit*>(u"1025"_s);
            edit->setFocus();
            // Selecting first makes the typing replace "subject"; otherwise both texts would be in
            // the field.
            edit->selectAll();
            QTest::keyClicks(edit, u"typed"_s);
            // A QPlainTextEdit normally answers Return with a line break. Here it has to close the
            // sheet, or exec would not return.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QCOMPARE(sheet.exec(), int(QDialog::Accepted));
        QCOMPARE(sheet.Value(CDetailSheet::kSubject), std::string("typed"));
    }
};

QTEST_MAIN(DetailSheetTest)
#include "detail_sheet_test.moc"
