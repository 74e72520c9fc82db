// The header bar: fields and edits in step, the address buttons, the detail sheet's round
// trip of the other header lines, the address menu's insertion, paste routing, stretching.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/mailers/address_menu.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/dialogs/detail_sheet.h"
#include "ui/editor/address_edit.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/menu_ids.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using tessora::testing::As;
using tessora::testing::PopupTexts;
using namespace Qt::StringLiterals;

namespace {

// Exercises a CHeaderBar apart from the main window. The header lives in two places, the Fields()
// record and the line edits: ShowFields copies the record into the edits and TakeTypedTexts copies
// back. Composing, the address buttons and the detail sheet take the typed text before they work,
// and the tests check that. Dialogs are answered by a callback in prompts.m_runModal, set before
// the button or command is used. This filler and FillTree supply the address book for the context
// menu and for the selection dialog.
bool FillMenu(AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId) {
    AppendAddressItem(menu, addresses, nextId, "A", "a@example.jp");
    AppendAddressItem(menu, addresses, nextId, "B", "b@example.jp");
    return true;
}

bool FillTree(QTreeWidget& tree) {
    QTreeWidgetItem* root = AddAddressTreeItem(tree, nullptr, AddressItemKind::Root, u"ｱﾄﾞﾚｽ帳"_s);
    AddAddressTreeItem(tree, root, AddressItemKind::Address, u"A"_s, u"a@example.jp"_s);
    return true;
}

// Answers the address selection dialog: adds the first address of the book, then OK.
int AddFirstAndOk(CAddressSelectDlg& dlg) {
    // The dialog is not executed, so it has to be initialised by hand before its tree has anything
    // to select.
    if (!dlg.OnInitDialog()) {
        return QDialog::Rejected;
    }
    // Item 0 is the root of the book; the first address is its child. The add button works on the
    // current item, so the selection comes before the click.
    dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(0)->child(0));
    dlg.findChild<QPushButton*>(u"1033"_s)->click();
    dlg.accept();
    return dlg.result();
}

}  // namespace

// Each test builds its own bar, so fields and callbacks do not carry over. The window is shown
// only where focus, popups or geometry need it.
class HeaderBarTest : public QObject {
    Q_OBJECT
  private slots:
    void showAndTakeFields() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.Fields().m_strSubject = std::string("s");
        bar.Fields().m_strTo = "a@example.jp";
        bar.Fields().m_strCc = "c@example.jp";
        // Writing to Fields() does not touch the edits; they follow on this call.
        bar.ShowFields();
        QCOMPARE(bar.SubjectEdit()->text(), u"s"_s);
        QCOMPARE(bar.ToEdit()->text(), u"a@example.jp"_s);
        QCOMPARE(bar.CcEdit()->text(), u"c@example.jp"_s);
        // Text set by the program leaves a QLineEdit unmodified, so the flag can tell the user's
        // input from a refill.
        QVERIFY(!bar.ToEdit()->isModified());

        // Typed text reaches the fields when they are taken, focus or not.
        QSignalSpy modified(&bar, &CHeaderBar::modified);
        bar.SubjectEdit()->setFocus();
        // The cursor stands after the "s" that was shown, so the field now reads "subject".
        QTest::keyClicks(bar.SubjectEdit(), u"ubject"_s);
        QVERIFY(modified.count() > 0);
        // The record still holds the old text although the edit has changed; typing alone does not
        // copy it.
        QCOMPARE(bar.Fields().m_strSubject, std::string("s"));
        bar.TakeTypedTexts();
        QCOMPARE(bar.Fields().m_strSubject, std::string("subject"));
    }

    void longFieldsSurviveShowAndTake() {
        // A field longer than a line edit's default limit (a list of a thousand recipients,
        // a long encoded Subject) must come back whole, not cut at 32767 characters.
        std::string many;
        // An entry is 20 characters plus its number. 2000 entries give 40000, the digits add 6890
        // and the commas 1999, in all 48889.
        for (int i = 0; i < 2000; ++i) {
            many.append(i > 0 ? "," : "").append("recipient").append(std::to_string(i));
            many.append("@example.jp");
        }
        // Keeps the test honest if the entries are ever shortened: the text has to stay above the
        // line edit's limit.
        QVERIFY(many.size() > 40000);
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.Fields().m_strSubject = many;
        bar.Fields().m_strTo = many;
        bar.Fields().m_strCc = many;
        bar.ShowFields();
        bar.TakeTypedTexts();
        QCOMPARE(bar.Fields().m_strSubject, many);
        QCOMPARE(bar.Fields().m_strTo, many);
        QCOMPARE(bar.Fields().m_strCc, many);
    }

    void composingTakesTypedTextsFirst() {
        // The store is declared before the services and the holder that use it, so it is destroyed
        // after them.
        CMemorySettingsStore store;
        MailerServices services;
        services.settings = &store;
        CMailerHolder holder(services);
        QVERIFY(holder.Replace(100));  // the general mailer: no signature line
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.SubjectEdit()->setFocus();
        QTest::keyClicks(bar.SubjectEdit(), u"typed"_s);
        QTest::keyClicks(bar.ToEdit(), u"a@example.jp"_s);
        // Goes straight into the record, so the composed header joins lines from there with text
        // that so far is only in the edits.
        bar.Fields().AddOtherLine("X-Foo: 1");
        // The Subject field still has the focus; its text is in the header all the same.
        QCOMPARE(bar.ComposeHeaderText(*holder.Get()),
                 std::string("To: a@example.jp\r\nSubject: typed\r\nX-Foo: 1\r\n"));
    }

    void replyToLineShowsWhereRepliesGo() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        // The bar is not shown, so isVisible would be false either way; isHidden tells whether the
        // line itself has been hidden.
        QVERIFY(bar.ReplyToLine()->isHidden());
        bar.Fields().m_strReplyTo = "list@example.jp";
        bar.ShowFields();
        QVERIFY(!bar.ReplyToLine()->isHidden());
        QCOMPARE(bar.ReplyToLine()->text(), u"Reply-To: list@example.jp"_s);
        // The way back matters as well: clearing the value has to hide a line that was already
        // showing.
        bar.Fields().m_strReplyTo.clear();
        bar.ShowFields();
        QVERIFY(bar.ReplyToLine()->isHidden());
    }

    void addressMenuInsertsIntoField() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.SetAddressSources(FillMenu, FillTree);
        QSignalSpy modified(&bar, &CHeaderBar::modified);
        // Building the menu numbers its address items, A as 10000 and B as 10001. The commands
        // below use those numbers, so the menu is built first and kept while they run.
        auto menu = bar.ToEdit()->BuildContextMenu();
        QVERIFY(bar.ToEdit()->OnCommand(10001));
        QCOMPARE(bar.ToEdit()->text(), u"b@example.jp"_s);
        menu = bar.ToEdit()->BuildContextMenu();
        QVERIFY(bar.ToEdit()->OnCommand(10000));
        // The first address went into an empty field without a comma; this one is added behind it
        // with a comma between, in the order of choice and not of the menu.
        QCOMPARE(bar.ToEdit()->text(), u"b@example.jp,a@example.jp"_s);
        QCOMPARE(modified.count(), 2);
        // An inserted address counts as the user's change, unlike text set through ShowFields.
        QVERIFY(bar.ToEdit()->isModified());
        // The fields follow once taken, as Send does.
        bar.TakeTypedTexts();
        QCOMPARE(bar.Fields().m_strTo, std::string("b@example.jp,a@example.jp"));
    }

    void rightClickMenus() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.SetAddressSources(FillMenu, FillTree);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // To: the address items, then the edit items.
        const QStringList to = PopupTexts(bar.ToEdit(), QPoint(5, 5));
        QVERIFY(!to.isEmpty());
        QCOMPARE(to.first(), u"A|10000"_s);
        QVERIFY(to.contains(u"元に戻す|57643"_s));
        // Subject: the standard edit menu, whose actions carry no command numbers (so no
        // address items), in whatever language the toolkit speaks.
        const QStringList subject = PopupTexts(bar.SubjectEdit(), QPoint(5, 5));
        QVERIFY(!subject.isEmpty());
        for (const QString& text : subject) {
            QVERIFY2(text.endsWith(u"|0"_s), qPrintable(text));
        }
    }

    void enterPressesFocusedBookButton() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        int runs = 0;
        // Only counts the openings. No address sources are set, and none are needed because the
        // dialog is not initialised.
        prompts.m_runModal = As<CAddressSelectDlg>([&runs](CAddressSelectDlg&) {
            ++runs;
            return int(QDialog::Rejected);
        });
        bar.show();
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        auto* button = bar.findChild<QPushButton*>(QString::number(CHeaderBar::IDC_TO_BOOK));
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        // A QPushButton outside a QDialog is not auto-default, the setting that lets Return click
        // a button, so the bar has to see to this itself.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(runs, 1);
    }

    void addressButtons_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("宛先") << int(CHeaderBar::IDC_TO_BOOK);
        QTest::newRow("同報") << int(CHeaderBar::IDC_CC_BOOK);
    }
    void addressButtons() {
        QFETCH(int, button);
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.SetAddressSources(FillMenu, FillTree);
        // The row names one button; its own field must change while the other, filled with a
        // marker text, must not.
        CAddressEdit* edit = button == CHeaderBar::IDC_TO_BOOK ? bar.ToEdit() : bar.CcEdit();
        CAddressEdit* other = button == CHeaderBar::IDC_TO_BOOK ? bar.CcEdit() : bar.ToEdit();
        // The typed text goes into the dialog; OK gives it back with the added address.
        edit->setText(u"x@example.jp, y@example.jp"_s);
        other->setText(u"untouched"_s);
        std::string seen;
        prompts.m_runModal = As<CAddressSelectDlg>([&seen](CAddressSelectDlg& dlg) {
            // Read before the dialog is initialised, so this is the text exactly as the bar passed
            // it in, with the blank after the comma.
            seen = dlg.m_strAddress;
            return AddFirstAndOk(dlg);
        });
        bar.findChild<QPushButton*>(QString::number(button))->click();
        QCOMPARE(seen, std::string("x@example.jp, y@example.jp"));
        // The dialog trimmed the two typed entries, added a third and joined them with bare
        // commas.
        QCOMPARE(edit->text(), u"x@example.jp,y@example.jp,a@example.jp"_s);
        QCOMPARE(other->text(), u"untouched"_s);

        // Cancel: the field stays.
        prompts.m_runModal = As<CAddressSelectDlg>([](CAddressSelectDlg& dlg) {
            dlg.OnInitDialog();
            // The list is emptied before the rejection, so a bar that took the result after a
            // cancel would lose its text.
            dlg.List()->clear();
            dlg.reject();
            return dlg.result();
        });
        bar.OnAddressBook(button);
        QCOMPARE(edit->text(), u"x@example.jp,y@example.jp,a@example.jp"_s);
    }

    void addressButtonWithoutBookLeavesField() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);  // no sources: the dialog closes at once
        // Runs the dialog for real. Without an address source it has to end by itself, or this
        // call would wait for a user.
        prompts.m_runModal = [](QDialog& dialog) { return dialog.exec(); };
        bar.ToEdit()->setText(u"x"_s);
        bar.OnAddressBook(CHeaderBar::IDC_TO_BOOK);
        QCOMPARE(bar.ToEdit()->text(), u"x"_s);
        // The typed text was taken into the record before the dialog opened, so it is there even
        // though no OK followed.
        QCOMPARE(bar.Fields().m_strTo, std::string("x"));
    }

    void otherLinesSplitAndJoin_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("two lines") << "A\r\nB"_ba << QList<QByteArray>{"A"_ba, "B"_ba};
        // The CR LF at the end leaves an empty piece behind "B"; it is dropped, so text with and
        // without it gives the same lines.
        QTest::newRow("trailing CR LF") << "A\r\nB\r\n"_ba << QList<QByteArray>{"A"_ba, "B"_ba};
        // An empty header line would end the header in the file: it is dropped.
        QTest::newRow("empty line between") << "A\r\n\r\nB"_ba << QList<QByteArray>{"A"_ba, "B"_ba};
        // No text means no lines, not a list holding one empty line.
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
        QTest::newRow("lone LF stays in its line") << "A\nB"_ba << QList<QByteArray>{"A\nB"_ba};
    }
    void otherLinesSplitAndJoin() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        std::vector<std::string> expected;
        for (const QByteArray& line : lines) {
            expected.push_back(line.toStdString());
        }
        // Only CR LF parts lines. "A\r\n\r\nB" falls into A, an empty piece and B, and the empty
        // piece is left out.
        QCOMPARE(CHeaderBar::SplitOtherLines(text.toStdString()), expected);
    }

    void detailSheetRoundTrip() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        bar.SetAddressSources(FillMenu, FillTree);
        bar.Fields().m_otherLines = {"X-A: 1", "X-B: 2"};
        bar.Fields().m_strBcc = "hidden@example.jp";
        bar.ShowFields();
        // Set after ShowFields, so this subject is only in the edit; the sheet sees it only if the
        // bar takes typed texts before opening it.
        bar.SubjectEdit()->setText(u"typed"_s);

        // OK without changes: exactly the same lines come back.
        std::string shownOther;
        std::string shownSubject;
        prompts.m_runModal = As<CDetailSheet>([&](CDetailSheet& sheet) {
            sheet.OnInitDialog();
            shownOther = sheet.Value(CDetailSheet::kOther);
            shownSubject = sheet.Value(CDetailSheet::kSubject);
            sheet.accept();
            return sheet.result();
        });
        // Created after the edit was filled, so it counts only what the sheet's runs cause.
        QSignalSpy modified(&bar, &CHeaderBar::modified);
        bar.OnMailHeader();
        QCOMPARE(shownOther, std::string("X-A: 1\r\nX-B: 2"));
        QCOMPARE(shownSubject, std::string("typed"));
        QCOMPARE(bar.Fields().m_otherLines, (std::vector<std::string>{"X-A: 1", "X-B: 2"}));
        // OK alone is no change: the values are compared, and equal ones do not mark the message
        // as modified.
        QCOMPARE(modified.count(), 0);

        // Edits on the pages come back into the fields and the bar.
        prompts.m_runModal = As<CDetailSheet>([](CDetailSheet& sheet) {
            sheet.OnInitDialog();
            sheet.m_page1.findChild<QPlainTextEdit*>(u"1025"_s)->setPlainText(u"new"_s);
            // The last page builds its edit when first shown, so the switch has to come before the
            // lookup.
            sheet.SetActivePage(CDetailSheet::kOther);
            sheet.m_page7.findChild<QPlainTextEdit*>(u"1025"_s)->setPlainText(
                u"X-A: 1\nX-B: 2\nX-C: 3"_s);
            // Written into the value directly while its page is unbuilt; accept leaves such values
            // alone, so this one reaches the bar.
            sheet.Value(CDetailSheet::kReplyTo) = "r@example.jp";
            sheet.accept();
            return sheet.result();
        });
        bar.OnMailHeader();
        QCOMPARE(bar.SubjectEdit()->text(), u"new"_s);
        QCOMPARE(bar.Fields().m_otherLines,
                 (std::vector<std::string>{"X-A: 1", "X-B: 2", "X-C: 3"}));
        QCOMPARE(bar.Fields().m_strBcc, std::string("hidden@example.jp"));
        QCOMPARE(bar.ReplyToLine()->text(), u"Reply-To: r@example.jp"_s);
        // Subject, Reply-To and the other lines all changed, yet the bar reports one modification
        // for the whole sheet.
        QCOMPARE(modified.count(), 1);

        // Cancel: nothing changes.
        prompts.m_runModal = As<CDetailSheet>([](CDetailSheet& sheet) {
            sheet.OnInitDialog();
            // Changes the sheet's own value, not just a control, to show that the bar ignores the
            // sheet's values after a cancel.
            sheet.Value(CDetailSheet::kTo) = "changed";
            sheet.reject();
            return sheet.result();
        });
        bar.OnMailHeader();
        QCOMPARE(bar.Fields().m_strTo, std::string());
        // Three is the count left by the accepted run above, so the cancel neither added nor
        // reverted anything.
        QCOMPARE(bar.Fields().m_otherLines.size(), size_t(3));
    }

    void pasteGoesToFocusedField() {
        CFakeUserPrompts prompts;
        QWidget window;
        // The window owns the bar and the extra field and deletes them when it goes out of scope.
        auto* bar = new CHeaderBar(prompts, &window);
        auto* elsewhere = new QLineEdit(&window);
        elsewhere->move(0, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QApplication::clipboard()->setText(u"pasted@example.jp"_s);

        bar->ToEdit()->setFocus();
        QVERIFY(bar->ToEdit()->hasFocus());
        QSignalSpy modified(bar, &CHeaderBar::modified);
        // True means that the bar handled the command; the text must go to the focused field alone
        // and be reported once.
        QVERIFY(bar->RouteEditCommand(ID_EDIT_PASTE));
        QCOMPARE(bar->ToEdit()->text(), u"pasted@example.jp"_s);
        QCOMPARE(bar->SubjectEdit()->text(), QString());
        QCOMPARE(modified.count(), 1);

        bar->CcEdit()->setFocus();
        QVERIFY(bar->RouteEditCommand(ID_EDIT_PASTE));
        QCOMPARE(bar->CcEdit()->text(), u"pasted@example.jp"_s);

        // Focus outside the bar: the bar does nothing and says so.
        elsewhere->setFocus();
        // False leaves the command to the caller, which can then pass it to another target.
        QVERIFY(!bar->RouteEditCommand(ID_EDIT_PASTE));
        QCOMPARE(bar->SubjectEdit()->text(), QString());
    }

    void fieldsStretchToFourPixelsFromRightEdge() {
        CFakeUserPrompts prompts;
        CHeaderBar bar(prompts);
        // Two widths are needed: one alone could match by chance, while the second shows that the
        // fields follow the window.
        for (int width : {400, 900}) {
            bar.resize(width, bar.sizeHint().height());
            bar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bar));
            // Lets pending resize and layout events run before the geometry is read.
            QApplication::processEvents();
            for (QWidget* edit :
                 {static_cast<QWidget*>(bar.SubjectEdit()), static_cast<QWidget*>(bar.ToEdit()),
                  static_cast<QWidget*>(bar.CcEdit())}) {
                const QRect r = edit->geometry();
                // QRect::right() is one less than x plus width, so the sum is used: at a width of
                // 400 the field has to end at 396, leaving four pixels free.
                QCOMPARE(r.x() + r.width(), width - 4);
            }
            // The buttons keep their place on the left.
            QVERIFY(bar.findChild<QPushButton*>(u"1029"_s)->geometry().right() <
                    bar.ToEdit()->geometry().left());
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(HeaderBarTest)
#include "header_bar_test.moc"
