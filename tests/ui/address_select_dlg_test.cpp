// The address selection dialog: reading the field into the list, the tree's pictures and
// buttons, and what OK and Cancel give back.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/mailers/address_tree.h"
#include "fakes/ui_widget_helpers.h"
#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/images/tree_images.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using tessora::testing::ListTexts;
using namespace Qt::StringLiterals;

namespace {

// A book of: root / address A / group G (addresses B, C) / address M with two addresses.
bool FillSampleBook(QTreeWidget& tree) {
    QTreeWidgetItem* root =
        AddAddressTreeItem(tree, nullptr, AddressItemKind::Root, QStringLiteral("ｱﾄﾞﾚｽ帳"));
    AddAddressTreeItem(tree, root, AddressItemKind::Address, QStringLiteral("A"),
                       QStringLiteral("a@example.jp"));
    QTreeWidgetItem* group =
        AddAddressTreeItem(tree, root, AddressItemKind::Group, QStringLiteral("G"));
    AddAddressTreeItem(tree, group, AddressItemKind::Address, QStringLiteral("B"),
                       QStringLiteral("b@example.jp"));
    AddAddressTreeItem(tree, group, AddressItemKind::Address, QStringLiteral("C"),
                       QStringLiteral("c@example.jp"));
    // One entry may hold several addresses with a comma between them. The reopening test depends
    // on this child at index 2, and the tests reach the others by index as well (A is 0, G is 1),
    // so a new entry belongs after this one.
    AddAddressTreeItem(tree, root, AddressItemKind::Address, QStringLiteral("M"),
                       QStringLiteral("m1@example.jp,m2@example.jp"));
    // True reports that a book exists. A filler that returns false makes the dialog cancel itself,
    // as noBookCancelsAtOnce shows.
    return true;
}

// The dialog's controls carry their numeric ID as object name, so the ID in decimal is enough to
// find one. Cancel is 2. An ID without a button gives nullptr, and the tests use the result
// unchecked.
QPushButton* Button(QWidget& dlg, int id) {
    return dlg.findChild<QPushButton*>(QString::number(id));
}

// A missing value would read as 0, which is also the number of a picture, so compare the result
// with a named constant.
int Image(QTreeWidgetItem* item) {
    return item->data(0, kTreeImageRole).toInt();
}

}  // namespace

// The tests put text into m_strAddress, let OnInitDialog read it into the list, work the widgets
// and compare what comes back. That order matters: the field has to be set before OnInitDialog, or
// before exec() in the tests that run the dialog modally. m_strAddress holds Shift_JIS bytes while
// the widgets hold Unicode, so text outside ASCII is converted on the way in and out. Accepting
// rebuilds the field from the list; cancelling leaves it as it was.
class AddressSelectDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void opensFieldAsList_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("entries");
        // Kept apart from the input because reading and writing back is not an exact round trip:
        // "a, b,c" returns as "a,b,c", without the blank.
        QTest::addColumn<QString>("afterOk");
        // Reading rule: leading blanks go before every entry, a comma ends an entry (also an
        // empty one), the text after the last comma counts only when not empty.
        QTest::newRow("blank after first comma only")
            << u"a, b,c"_s << QStringList{u"a"_s, u"b"_s, u"c"_s} << u"a,b,c"_s;
        // Three blanks are skipped before the entry starts, so OK writes back one character where
        // the field had four.
        QTest::newRow("leading blanks dropped") << u"   a"_s << QStringList{u"a"_s} << u"a"_s;
        QTest::newRow("blank before comma stays")
            << u"a ,b"_s << QStringList{u"a "_s, u"b"_s} << u"a ,b"_s;
        QTest::newRow("empty field") << QString() << QStringList{} << QString();
        // Once the leading blanks are skipped no text is left and no comma was met, so there is no
        // entry, and OK turns the two blanks into an empty field.
        QTest::newRow("blanks only") << u"  "_s << QStringList{} << QString();
        QTest::newRow("empty entry between commas")
            << u"a,,b"_s << QStringList{u"a"_s, u""_s, u"b"_s} << u"a,,b"_s;
        // The comma ends "a" and the rest is empty, so no second entry appears and the comma is
        // gone after OK. In "a,,b" the empty entry is ended by a comma and therefore survives.
        QTest::newRow("trailing comma") << u"a,"_s << QStringList{u"a"_s} << u"a"_s;
    }
    void opensFieldAsList() {
        QFETCH(QString, field);
        QFETCH(QStringList, entries);
        QFETCH(QString, afterOk);
        CAddressSelectDlg dlg(FillSampleBook);
        // Has to come before OnInitDialog, which is where the field is split into list entries.
        dlg.m_strAddress = QStringToSjis(field);
        QVERIFY(dlg.OnInitDialog());
        QCOMPARE(ListTexts(*dlg.List()), entries);
        // Called directly, without exec(): QDialog still records the result, so no event loop is
        // needed to test what OK writes.
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(SjisToQString(dlg.m_strAddress), afterOk);
    }

    void noBookCancelsAtOnce() {
        CAddressSelectDlg dlg([](QTreeWidget&) { return false; });
        dlg.m_strAddress = "kept@example.jp";
        // Nobody is there to press a button, so a dialog that stayed open would block the test at
        // this line.
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.m_strAddress, std::string("kept@example.jp"));
    }

    void cancelKeepsAddress() {
        CAddressSelectDlg dlg(FillSampleBook);
        dlg.m_strAddress = "x@example.jp";
        // The zero timer fires only when an event loop runs, here the one inside exec(), so the
        // click lands while the dialog is open. With the dialog as context object the call is
        // dropped if the dialog is gone first.
        QTimer::singleShot(0, &dlg, [&dlg] {
            // Emptying the list makes it differ from the field. Without this, a Cancel that wrote
            // the list back would give the same text and go unnoticed.
            dlg.List()->clear();
            Button(dlg, 2)->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QCOMPARE(dlg.m_strAddress, std::string("x@example.jp"));
    }

    void selectionDrivesAddButtonAndLabel() {
        CAddressSelectDlg dlg(FillSampleBook);
        QVERIFY(dlg.OnInitDialog());
        QPushButton* add = Button(dlg, CAddressSelectDlg::IDC_ADD);
        QLabel* label = dlg.findChild<QLabel*>(QString::number(CAddressSelectDlg::IDC_SELECTED));
        // Nothing has been picked in the tree or the list yet, so both buttons start disabled and
        // the label is empty.
        QVERIFY(!add->isEnabled());
        QVERIFY(!Button(dlg, CAddressSelectDlg::IDC_REMOVE)->isEnabled());
        QVERIFY(label->text().isEmpty());

        QTreeWidgetItem* root = dlg.Tree()->topLevelItem(0);
        QTreeWidgetItem* group = root->child(1);
        dlg.Tree()->setCurrentItem(root->child(0));
        QVERIFY(add->isEnabled());
        QCOMPARE(label->text(), QStringLiteral("a@example.jp"));

        // Groups and the root carry no address: nothing to add, the label empties.
        for (QTreeWidgetItem* item : {group, root}) {
            // Coming from address A, the group has to clear what A left behind; the root is then
            // checked from the already empty state.
            dlg.Tree()->setCurrentItem(item);
            QVERIFY(!add->isEnabled());
            QVERIFY(label->text().isEmpty());
            // The string behind the label is checked as well, since clearing the label alone would
            // leave the old address in it.
            QVERIFY(dlg.m_strSelected.isEmpty());
        }
    }

    void addKeepsOrderAndDuplicates() {
        CAddressSelectDlg dlg(FillSampleBook);
        dlg.m_strAddress = "x@example.jp";
        QVERIFY(dlg.OnInitDialog());
        QTreeWidgetItem* root = dlg.Tree()->topLevelItem(0);
        QPushButton* add = Button(dlg, CAddressSelectDlg::IDC_ADD);
        dlg.Tree()->setCurrentItem(root->child(0));
        add->click();
        // The second click needs no new selection in the tree, and the same address is appended
        // again: the list does not filter duplicates.
        add->click();
        // A double click on an address adds it too; on a group it adds nothing.
        emit dlg.Tree()->itemDoubleClicked(root->child(1)->child(1), 0);
        // The signal is emitted by hand, which spares the test a visible window and mouse
        // positions. The item is the group G, so the list must not grow.
        emit dlg.Tree()->itemDoubleClicked(root->child(1), 0);
        // The entry from the field stays first and new ones go to the end: x, then a twice from
        // the button, then C from the double click.
        QCOMPARE(ListTexts(*dlg.List()), (QStringList{u"x@example.jp"_s, u"a@example.jp"_s,
                                                      u"a@example.jp"_s, u"c@example.jp"_s}));
    }

    void multiAddressEntryIsOneEntryUntilReopened() {
        CAddressSelectDlg dlg(FillSampleBook);
        QVERIFY(dlg.OnInitDialog());
        dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(0)->child(2));
        Button(dlg, CAddressSelectDlg::IDC_ADD)->click();
        QCOMPARE(dlg.List()->count(), 1);
        dlg.accept();

        CAddressSelectDlg again(FillSampleBook);
        again.m_strAddress = dlg.m_strAddress;
        QVERIFY(again.OnInitDialog());
        QCOMPARE(ListTexts(*again.List()), (QStringList{u"m1@example.jp"_s, u"m2@example.jp"_s}));
    }

    void removeSelectedEntries() {
        CAddressSelectDlg dlg(FillSampleBook);
        dlg.m_strAddress = "a,b,c,d";
        QVERIFY(dlg.OnInitDialog());
        QPushButton* remove = Button(dlg, CAddressSelectDlg::IDC_REMOVE);

        // Nothing selected: nothing removed.
        dlg.List()->clearSelection();
        // A disabled button ignores click(), so it is enabled by force to let the removal run with
        // an empty selection.
        remove->setEnabled(true);
        remove->click();
        QCOMPARE(dlg.List()->count(), 4);
        // The handler has to disable the button again even though it removed nothing.
        QVERIFY(!remove->isEnabled());

        dlg.List()->item(1)->setSelected(true);
        QVERIFY(remove->isEnabled());
        // Rows 1 and 3 are chosen with a gap on purpose: once "b" at row 1 is gone, "d" has moved
        // from row 3 to row 2, so a removal that went by the old row numbers from the top would
        // miss it.
        dlg.List()->item(3)->setSelected(true);
        remove->click();
        QCOMPARE(ListTexts(*dlg.List()), (QStringList{u"a"_s, u"c"_s}));
        // The selected rows are gone and no other row takes over the selection, so there is
        // nothing left to remove.
        QVERIFY(!remove->isEnabled());
        dlg.accept();
        QCOMPARE(dlg.m_strAddress, std::string("a,c"));
    }

    void deleteKeyRemovesSelectedEntries() {
        CAddressSelectDlg dlg(FillSampleBook);
        dlg.m_strAddress = "a,b,c";
        QVERIFY(dlg.OnInitDialog());
        dlg.show();
        // Keyboard focus belongs to the active window, so the test waits for activation before it
        // gives the list the focus and sends the key.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.List()->setFocus();
        dlg.List()->item(0)->setSelected(true);
        QTest::keyClick(dlg.List(), Qt::Key_Delete);
        QCOMPARE(ListTexts(*dlg.List()), (QStringList{u"b"_s, u"c"_s}));
        dlg.reject();
    }

    void usableFromTheKeyboard() {
        // Arrow to an address, Tab to "追加→", Space adds it, Tab skips the disabled "←削除"
        // to the list, Enter presses OK.
        CAddressSelectDlg dlg(FillSampleBook);
        dlg.m_strAddress = "x@example.jp";
        QVERIFY(dlg.OnInitDialog());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.Tree()->setFocus();
        // Focus can arrive a little after the request, so this polls instead of checking once.
        QTRY_VERIFY(dlg.Tree()->hasFocus());
        // Starting on the root fixes where the arrow leads: the root is expanded, so the next
        // visible row is its first child, address A.
        dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(0));
        QTest::keyClick(dlg.Tree(), Qt::Key_Down);
        QCOMPARE(dlg.m_strSelected, u"a@example.jp"_s);
        QTest::keyClick(dlg.Tree(), Qt::Key_Tab);
        // 1033 is the object name of the add button. Tab has to leave the tree here and not step
        // through its items.
        QCOMPARE(QApplication::focusWidget()->objectName(), u"1033"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The added entry is not selected, so the remove button is still disabled and Tab passes
        // over it to the list, 1038.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"1038"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strAddress, std::string("x@example.jp,a@example.jp"));
    }

    void enterPressesTheFocusedButton() {
        // As in any dialog, Enter on a focused button presses that button; only elsewhere
        // does it press OK.
        CAddressSelectDlg dlg(FillSampleBook);
        dlg.m_strAddress = "x@example.jp";
        QVERIFY(dlg.OnInitDialog());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // An address has to be current first, because the add button is disabled without one and a
        // disabled button cannot take the focus.
        dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(0)->child(0));
        QPushButton* add = Button(dlg, CAddressSelectDlg::IDC_ADD);
        add->setFocus();
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, Qt::Key_Return);
        // Still being visible shows that Enter did not reach OK as well; the list check below
        // shows that it did press the add button.
        QVERIFY(dlg.isVisible());
        QCOMPARE(ListTexts(*dlg.List()), (QStringList{u"x@example.jp"_s, u"a@example.jp"_s}));

        QPushButton* cancel = Button(dlg, 2);
        cancel->setFocus();
        QTRY_VERIFY(cancel->hasFocus());
        // The list holds two entries by now, yet the field must still hold only the one it was
        // opened with.
        QTest::keyClick(cancel, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.m_strAddress, std::string("x@example.jp"));
    }

    void picturesFollowExpandAndCollapse() {
        CAddressSelectDlg dlg(FillSampleBook);
        QVERIFY(dlg.OnInitDialog());
        QTreeWidgetItem* root = dlg.Tree()->topLevelItem(0);
        QTreeWidgetItem* group = root->child(1);
        // The root opens when the dialog does.
        QVERIFY(root->isExpanded());
        QCOMPARE(Image(root), int(kTreeImageOpenBook));
        QCOMPARE(Image(group), int(kTreeImageClosedBinder));
        QCOMPARE(Image(root->child(0)), int(kTreeImageSheet));

        // The change is made from code, not by mouse, and the picture has to follow in the same
        // way in both directions.
        group->setExpanded(true);
        QCOMPARE(Image(group), int(kTreeImageOpenBinder));
        group->setExpanded(false);
        QCOMPARE(Image(group), int(kTreeImageClosedBinder));
        root->setExpanded(false);
        QCOMPARE(Image(root), int(kTreeImageClosedBook));
    }

    void rendersTheMailersTreeModel() {
        // The model as a mailer fills it: the root, an address, a group with one address.
        AddressTree model;
        AddressNode* root = model.InsertRoot();
        // The model takes its titles as Shift_JIS bytes, so the Japanese title is converted here
        // and must come back as the same text in the tree.
        model.InsertNode(root, AddressNodeKind::Address, QStringToSjis(u"山田"_s), "y@example.jp");
        AddressNode* group = model.InsertNode(root, AddressNodeKind::Group, "G");
        model.InsertNode(group, AddressNodeKind::Address, "B", "b@example.jp");
        // The lambda holds a reference to the model, which is declared before the dialog and so
        // outlives it.
        CAddressSelectDlg dlg([&model](QTreeWidget& tree) {
            RenderAddressTree(tree, model);
            return true;
        });
        QVERIFY(dlg.OnInitDialog());
        QCOMPARE(dlg.Tree()->topLevelItemCount(), 1);
        QTreeWidgetItem* top = dlg.Tree()->topLevelItem(0);
        // The test gave the root no title, so this caption is supplied on the way from the model
        // to the tree.
        QCOMPARE(top->text(0), u"ｱﾄﾞﾚｽ帳"_s);
        QVERIFY(!HasAddress(top));
        QCOMPARE(top->childCount(), 2);
        QCOMPARE(top->child(0)->text(0), u"山田"_s);
        QCOMPARE(top->child(0)->data(0, kAddressRole).toString(), u"y@example.jp"_s);
        QCOMPARE(Image(top->child(0)), int(kTreeImageSheet));
        QCOMPARE(Image(top->child(1)), int(kTreeImageClosedBinder));
        QVERIFY(!HasAddress(top->child(1)));
        QCOMPARE(top->child(1)->child(0)->data(0, kAddressRole).toString(), u"b@example.jp"_s);
    }

    void treeImagesAreSixMaskedPictures() {
        const QList<QImage> bitmaps = TreeImageBitmaps();
        QCOMPARE(bitmaps.size(), 6);
        for (qsizetype i = 0; i < bitmaps.size(); ++i) {
            QCOMPARE(bitmaps[i].size(), QSize(16, 16));
            const QPixmap pixmap = TreeImageIcon(int(i)).pixmap(16, 16);
            const QImage shown = pixmap.toImage();
            // A white corner is transparent; the picture itself is not empty.
            QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
            int opaque = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    opaque += qAlpha(shown.pixel(x, y)) != 0 ? 1 : 0;
                }
            }
            // More than 10 of the 256 pixels must be visible, which catches a picture that the
            // mask has wiped out entirely.
            QVERIFY2(opaque > 10, qPrintable(QStringLiteral("image %1").arg(i)));
        }
        // All six differ.
        for (qsizetype i = 0; i < bitmaps.size(); ++i) {
            // Starting at i + 1 compares each pair once, 15 pairs for six pictures, and never a
            // picture with itself.
            for (qsizetype j = i + 1; j < bitmaps.size(); ++j) {
                QVERIFY(bitmaps[i] != bitmaps[j]);
            }
        }
        // Valid numbers are 0 to 5; the first one past the end gives a null icon.
        QVERIFY(TreeImageIcon(6).isNull());
    }
};

// QTEST_MAIN supplies the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(AddressSelectDlgTest)
#include "address_select_dlg_test.moc"
