// The tree-chosen page sheet on its own, with small pages that record what the sheet asks of
// them: building on first show, OK/Apply/Cancel, the Apply button's state, the tree from the
// keyboard and the controls' accessible names.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

#include "ui/dialogs/tree_sheet.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// The counters live outside the page, in the sheet's m_logs, so they can be read even for a page
// that does not exist yet: nBuilt 0 means that its factory has not run.
struct PageLog {
    int nBuilt = 0;
    int nInits = 0;
    int nActivations = 0;
    int nApplies = 0;
};

// Keeps only a reference to its log, so the log has to outlive every call to the page. When a
// CTestSheet goes, its m_logs goes before the base class is destroyed, so a destructor added here
// must not write to the log.
class CRecordingPage : public CTreeSheetPage {
  public:
    CRecordingPage(QString name, PageLog& log) : m_strName(std::move(name)), m_log(log) {
        ++m_log.nBuilt;
    }

    // The controls are made here and not in the constructor, so Edit() is null until the sheet has
    // initialised the page. The object names are built from the page name, for example
    // "Other-edit", and the Tab test reads them back through FocusName().
    void OnInitDialog() override {
        ++m_log.nInits;
        m_pEdit = new QLineEdit(this);
        m_pEdit->setObjectName(m_strName + u"-edit"_s);
        // The field has no label to take a name from, so without this line it would fail
        // everyControlHasAnAccessibleName. The check box gets its name from its own text.
        m_pEdit->setAccessibleName(m_strName);
        m_pCheck = new QCheckBox(u"有効(&E)"_s, this);
        m_pCheck->setObjectName(m_strName + u"-check"_s);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_pEdit);
        layout->addWidget(m_pCheck);
        // textEdited is emitted for typing but not for setText(), so a test must send keys to mark
        // the page changed this way. The other tests call SetModified() themselves.
        connect(m_pEdit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    }
    void OnSetActive() override { ++m_log.nActivations; }
    bool OnKillActive() override { return m_bLeavable; }
    bool OnApply() override {
        // Counted before the answer is given, so a refused apply still shows up as one call.
        ++m_log.nApplies;
        return m_bApplyOk;
    }

    QLineEdit* Edit() const { return m_pEdit; }

    // Both switches start out agreeing. A test can flip them only after the page has been built,
    // because Built() gives null before that.
    bool m_bLeavable = true;
    bool m_bApplyOk = true;

  private:
    QString m_strName;
    PageLog& m_log;
    QLineEdit* m_pEdit = nullptr;
    QCheckBox* m_pCheck = nullptr;
};

// "Mail" at the root with "Book" below it (collapsed unless asked), then "Other" at the root.
class CTestSheet : public CTreeSheet {
  public:
    // One number serves as the page's index in the sheet, its place in m_logs and the argument of
    // Item(). The enum has no name, so the tests wrap the values in int() to give QCOMPARE two
    // operands of the same type.
    enum : int { kMail = 0, kBook, kOther };

    explicit CTestSheet(bool expandMail = false) : CTreeSheet(MakeOptions()) {
        const std::array<const char16_t*, 3> names{u"Mail", u"Book", u"Other"};
        // The order of the AddPage calls has to match the enum, since the loop index picks both
        // the name and the log.
        for (int i = 0; i < 3; ++i) {
            PageInfo info;
            info.strTreeText = QString::fromUtf16(names[static_cast<size_t>(i)]);
            info.strCaption = info.strTreeText + u" caption"_s;
            // The parent is given as the index of a page added earlier: Book gets 0, while Mail
            // and Other get -1 and stand at the root.
            info.nParent = i == kBook ? kMail : -1;
            info.bExpanded = i == kMail && expandMail;
            // Runs only when the sheet first needs the page, long after this loop pass has ended.
            // That is why the index and the name are captured by value; a reference to info would
            // dangle. The page is returned without a parent, and the sheet takes care of deleting
            // it.
            info.create = [this, i, name = info.strTreeText]() -> CTreeSheetPage* {
                return new CRecordingPage(name, m_logs[static_cast<size_t>(i)]);
            };
            AddPage(std::move(info));
        }
    }

    // The cast holds because the factories above make nothing but CRecordingPage. For a page that
    // has not been shown the result is null, so show the page before using it.
    CRecordingPage* Built(int index) const {
        return static_cast<CRecordingPage*>(CreatedPage(index));
    }
    // Goes by the shape of the tree and not by the index alone: Other is page 2 but the second
    // root item, because Book sits below Mail.
    QTreeWidgetItem* Item(int index) const {
        QTreeWidgetItem* mail = Tree()->topLevelItem(0);
        return index == kMail ? mail : index == kBook ? mail->child(0) : Tree()->topLevelItem(1);
    }
    // Puts the three counts in enum order so one comparison covers all pages: {1, 0, 1} means Mail
    // and Other were applied once and Book was not.
    std::array<int, 3> Applies() const {
        return {m_logs[0].nApplies, m_logs[1].nApplies, m_logs[2].nApplies};
    }

    std::array<PageLog, 3> m_logs{};

  private:
    // Static because it runs while the base class is being constructed, before any member of this
    // class exists.
    static Options MakeOptions() {
        Options options;
        options.strTitle = u"Test sheet"_s;
        options.strTreeLabel = u"ｶﾃｺﾞﾘ"_s;
        options.nTreeWidth = 116;
        options.bApply = true;
        return options;
    }
};

// Gives an empty string when nothing in the application has the focus, so a lost focus fails a
// comparison instead of crashing the test.
QString FocusName() {
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName()
                                                  : QString();
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every slot makes its own sheets, so the
// counts start at zero and the slots do not depend on their order.
class TreeSheetTest : public QObject {
    Q_OBJECT
  private slots:
    void pagesAreBuiltWhenFirstShownAndCaptionFollows() {
        // A QPointer turns null when its object is deleted. It is declared outside the block so
        // that it can still be looked at after the sheet is gone.
        QPointer<CTreeSheetPage> firstPage;
        {
            CTestSheet sheet;
            // Opens the sheet's contents without showing a window, which is enough to build and
            // activate the first page.
            sheet.OnInitDialog();
            QCOMPARE(sheet.ActivePage(), int(CTestSheet::kMail));
            QCOMPARE(sheet.Explanation()->text(), u"Mail caption"_s);
            QCOMPARE(sheet.m_logs[0].nBuilt, 1);
            QCOMPARE(sheet.m_logs[1].nBuilt, 0);
            QCOMPARE(sheet.m_logs[2].nBuilt, 0);
            QVERIFY(sheet.CreatedPage(CTestSheet::kOther) == nullptr);

            // Back and forth: each page is built and initialised once, activated each time.
            const std::array<int, 4> visits{CTestSheet::kOther, CTestSheet::kMail,
                                            CTestSheet::kOther, CTestSheet::kBook};
            for (int page : visits) {
                // Takes the user's way, through the tree's current item; SetActivePage() is the
                // way from code and is tested further down.
                sheet.Tree()->setCurrentItem(sheet.Item(page));
                QCOMPARE(sheet.ActivePage(), page);
                QCOMPARE(sheet.Explanation()->text(), sheet.Item(page)->text(0) + u" caption"_s);
                // The sheet itself is never shown here, so isVisible() would be false.
                // isVisibleTo() asks whether the page would be seen if the sheet were.
                QVERIFY(sheet.Built(page)->isVisibleTo(&sheet));
            }
            for (const PageLog& log : sheet.m_logs) {
                QCOMPARE(log.nBuilt, 1);
                QCOMPARE(log.nInits, 1);
            }
            // Mail is activated on opening and again on the way back, Other on the first and the
            // third visit, which makes 2 for each.
            QCOMPARE(sheet.m_logs[0].nActivations, 2);
            QCOMPARE(sheet.m_logs[2].nActivations, 2);
            QVERIFY(sheet.Built(CTestSheet::kOther)->IsCreated());
            QCOMPARE(sheet.Built(CTestSheet::kOther)->Sheet(), &sheet);
            // Opening again (exec after an explicit init) does not rebuild or reselect.
            sheet.OnInitDialog();
            // Book was the last visit. Had the second call selected a page afresh, the sheet would
            // be back on Mail.
            QCOMPARE(sheet.ActivePage(), int(CTestSheet::kBook));
            firstPage = sheet.CreatedPage(CTestSheet::kMail);
        }
        // Pages the factory built without a parent go with the sheet.
        QVERIFY(firstPage.isNull());

        // Chosen before opening: the sheet opens there and never builds its first page.
        CTestSheet other;
        // Before opening, the choice is only remembered; the page is built when OnInitDialog()
        // runs.
        other.SetActivePage(CTestSheet::kOther);
        QVERIFY(other.CreatedPage(CTestSheet::kOther) == nullptr);
        other.OnInitDialog();
        QCOMPARE(other.ActivePage(), int(CTestSheet::kOther));
        QCOMPARE(other.Explanation()->text(), u"Other caption"_s);
        other.accept();
        // OK applies only pages that were built, so Mail stays at 0 although it is first in the
        // tree.
        QCOMPARE(other.Applies(), (std::array<int, 3>{0, 0, 1}));
    }

    void childrenShowAsRegistered() {
        CTestSheet collapsed;
        collapsed.OnInitDialog();
        QVERIFY(collapsed.Tree()->rootIsDecorated());
        QVERIFY(!collapsed.Item(CTestSheet::kMail)->isExpanded());
        // Collapsed: the item below "Mail" is "Other".
        QCOMPARE(collapsed.Tree()->itemBelow(collapsed.Item(CTestSheet::kMail)),
                 collapsed.Item(CTestSheet::kOther));
        // Choosing a child from code opens its parent so the selection can be seen.
        collapsed.SetActivePage(CTestSheet::kBook);
        QVERIFY(collapsed.Item(CTestSheet::kMail)->isExpanded());
        QCOMPARE(collapsed.Explanation()->text(), u"Book caption"_s);

        CTestSheet expanded(true);
        expanded.OnInitDialog();
        QVERIFY(expanded.Item(CTestSheet::kMail)->isExpanded());
        // itemBelow() goes by what is visible: with Mail open the next item is Book, and with Mail
        // closed it was Other.
        QCOMPARE(expanded.Tree()->itemBelow(expanded.Item(CTestSheet::kMail)),
                 expanded.Item(CTestSheet::kBook));
    }

    void okApplyAndCancelReachShownPagesOnly() {
        CTestSheet ok;
        ok.OnInitDialog();
        ok.SetActivePage(CTestSheet::kOther);
        ok.accept();
        QCOMPARE(ok.result(), int(QDialog::Accepted));
        // Book was never shown, so it has nothing to apply and its count stays 0.
        QCOMPARE(ok.Applies(), (std::array<int, 3>{1, 0, 1}));

        CTestSheet apply;
        apply.show();
        QVERIFY(QTest::qWaitForWindowExposed(&apply));
        apply.SetActivePage(CTestSheet::kBook);
        // Needed before the click: Apply is disabled while no page is changed, and click() does
        // nothing on a disabled button.
        apply.Built(CTestSheet::kBook)->SetModified();
        apply.ApplyButton()->click();
        // Only Book was marked as changed, yet Mail is applied as well. Apply goes to each page
        // that has been shown, not just to the changed ones.
        QCOMPARE(apply.Applies(), (std::array<int, 3>{1, 1, 0}));
        QVERIFY(apply.isVisible());
        apply.findChild<QPushButton*>(u"2"_s)->click();
        QCOMPARE(apply.result(), int(QDialog::Rejected));
        // Cancel applies nothing more.
        QCOMPARE(apply.Applies(), (std::array<int, 3>{1, 1, 0}));
    }

    void applyIsEnabledWhileAPageIsChanged() {
        CTestSheet sheet;
        sheet.OnInitDialog();
        QPushButton* apply = sheet.ApplyButton();
        QCOMPARE(apply->objectName(), u"12321"_s);
        QVERIFY(!apply->isEnabled());

        CRecordingPage* mail = sheet.Built(CTestSheet::kMail);
        // The keys go straight to the field, so the sheet need not be visible, and they reach
        // SetModified() through textEdited.
        QTest::keyClicks(mail->Edit(), u"x"_s);
        QVERIFY(apply->isEnabled());
        sheet.SetActivePage(CTestSheet::kOther);
        // Other is marked before Mail is cleared, so for a moment both are changed and then Other
        // alone must keep Apply enabled. A button that simply followed the last call would fail
        // here.
        sheet.Built(CTestSheet::kOther)->SetModified(true);
        mail->SetModified(false);
        QVERIFY(apply->isEnabled());
        sheet.Built(CTestSheet::kOther)->SetModified(false);
        QVERIFY(!apply->isEnabled());

        mail->SetModified(true);
        sheet.Built(CTestSheet::kOther)->SetModified(true);
        // Returns true when no page refused; the changed marks of both pages and the button are
        // then cleared together.
        QVERIFY(sheet.OnApplyNow());
        QVERIFY(!apply->isEnabled());
        QVERIFY(!mail->IsModified());
        QVERIFY(!sheet.Built(CTestSheet::kOther)->IsModified());
    }

    void aRefusingPageKeepsTheSheetOpen() {
        // OnApply refuses: the sheet stays open on that page, Apply stays enabled.
        CTestSheet apply;
        apply.OnInitDialog();
        apply.SetActivePage(CTestSheet::kOther);
        // Mail is neither the active page nor marked as changed, but it has been shown and is
        // therefore asked.
        apply.Built(CTestSheet::kMail)->m_bApplyOk = false;
        apply.Built(CTestSheet::kOther)->SetModified();
        apply.accept();
        // Rejected is also the result of a dialog that has not been closed yet, so this says that
        // accept() did not go through.
        QCOMPARE(apply.result(), int(QDialog::Rejected));
        QCOMPARE(apply.ActivePage(), int(CTestSheet::kMail));
        QCOMPARE(apply.Explanation()->text(), u"Mail caption"_s);
        // Pages are asked in order and the first refusal ends the round: Mail counts 1 and Other
        // is never reached.
        QCOMPARE(apply.Applies(), (std::array<int, 3>{1, 0, 0}));
        QVERIFY(apply.ApplyButton()->isEnabled());

        // OnKillActive refuses: no other page is shown and OK applies nothing.
        CTestSheet leave;
        leave.OnInitDialog();
        leave.Built(CTestSheet::kMail)->m_bLeavable = false;
        leave.Tree()->setCurrentItem(leave.Item(CTestSheet::kOther));
        QCOMPARE(leave.ActivePage(), int(CTestSheet::kMail));
        // The tree has already moved to Other when the page refuses, so the sheet has to put the
        // current item back or the tree and the page would disagree.
        QCOMPARE(leave.Tree()->currentItem(), leave.Item(CTestSheet::kMail));
        QVERIFY(leave.CreatedPage(CTestSheet::kOther) == nullptr);
        leave.accept();
        QCOMPARE(leave.result(), int(QDialog::Rejected));
        // The active page is asked whether it can be left before any page is applied, so even Mail
        // stays at 0.
        QCOMPARE(leave.Applies(), (std::array<int, 3>{0, 0, 0}));
    }

    void treeAndButtonsWorkFromTheKeyboard() {
        CTestSheet sheet;
        sheet.show();
        // A widget gets the keyboard focus only in an active window, so an exposed one is not
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        sheet.Tree()->setFocus();
        QTRY_VERIFY(sheet.Tree()->hasFocus());

        // Arrows move through the visible items; Right opens "Mail", Left goes back up and
        // closes it. The caption follows each step.
        const struct {
            Qt::Key key;
            int page;
            bool mailOpen;
        } steps[] = {
            {Qt::Key_Down, CTestSheet::kOther, false}, {Qt::Key_Up, CTestSheet::kMail, false},
            {Qt::Key_Right, CTestSheet::kMail, true},  {Qt::Key_Down, CTestSheet::kBook, true},
            {Qt::Key_Left, CTestSheet::kMail, true},   {Qt::Key_Left, CTestSheet::kMail, false},
            {Qt::Key_End, CTestSheet::kOther, false},  {Qt::Key_Home, CTestSheet::kMail, false},
        };
        for (const auto& step : steps) {
            QTest::keyClick(sheet.Tree(), step.key);
            QCOMPARE(sheet.ActivePage(), step.page);
            QCOMPARE(sheet.Explanation()->text(), sheet.Item(step.page)->text(0) + u" caption"_s);
            QCOMPARE(sheet.Item(CTestSheet::kMail)->isExpanded(), step.mailOpen);
        }

        // Tab runs from the tree into the page built last, then OK, Cancel and (once a page
        // is changed) Apply.
        QTest::keyClick(sheet.Tree(), Qt::Key_End);
        // Tab skips disabled buttons, so Apply joins the round only once a page is changed.
        sheet.Built(CTestSheet::kOther)->SetModified();
        const QStringList expected{u"Other-edit"_s, u"Other-check"_s, u"1"_s,
                                   u"2"_s,          u"12321"_s,       u"1070"_s};
        QStringList seen;
        for (int i = 0; i < expected.size(); ++i) {
            // Each Tab goes to whatever has the focus at that moment, so the walk follows the real
            // focus and a stuck control would show up as a repeated name.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.append(FocusName());
        }
        QCOMPARE(seen, expected);

        // Alt+A is Apply; a button's mnemonic clicks it after its pressed look has shown
        // (animateClick). Every page has been shown on the way through the tree.
        QTest::keyClick(sheet.windowHandle(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(sheet.Applies(), (std::array<int, 3>{1, 1, 1}));
        QVERIFY(!sheet.ApplyButton()->isEnabled());
        QVERIFY(sheet.isVisible());

        // Space on a focused Apply: the focus goes to OK as the button turns disabled.
        sheet.Built(CTestSheet::kMail)->SetModified();
        // Works only because the page was marked as changed first: a disabled button cannot take
        // the focus.
        sheet.ApplyButton()->setFocus();
        QTRY_VERIFY(sheet.ApplyButton()->hasFocus());
        QTest::keyClick(sheet.ApplyButton(), Qt::Key_Space);
        // All three pages go from 1 to 2 although only Mail was changed. No waiting is needed,
        // since Space clicks the button within the key press and release.
        QCOMPARE(sheet.Applies(), (std::array<int, 3>{2, 2, 2}));
        QCOMPARE(FocusName(), u"1"_s);
        // The button has no use for Escape, so the key travels up to the dialog, which rejects.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
    }

    void everyControlHasAnAccessibleName() {
        CTestSheet sheet(true);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Pages create their controls when first shown, so each must be shown once or
        // findChildren() would miss its controls.
        for (int page = 0; page < sheet.PageCount(); ++page) {
            sheet.SetActivePage(page);
        }
        sheet.Built(CTestSheet::kMail)->SetModified();
        int checked = 0;
        for (QWidget* widget : sheet.findChildren<QWidget*>()) {
            // Focus policies are bit masks and StrongFocus contains TabFocus, so the bit is tested
            // instead of comparing for equality. Labels take no focus but are included because
            // their text is read out.
            const bool control = (widget->focusPolicy() & Qt::TabFocus) != 0 ||
                                 qobject_cast<QLabel*>(widget) != nullptr;
            // Widgets directly inside a scroll area, such as the tree's viewport, are parts of
            // that control and are covered by its name.
            if (!control || widget->parentWidget() == nullptr ||
                widget->parentWidget()->inherits("QAbstractScrollArea")) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible != nullptr);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName() + u" "_s +
                                QString::fromLatin1(widget->metaObject()->className())));
            ++checked;
        }
        // Guards against a filter that skips everything, which would let the loop pass without
        // checking anything.
        QVERIFY(checked > 0);
        QCOMPARE(QAccessible::queryAccessibleInterface(sheet.Tree())->text(QAccessible::Name),
                 u"ｶﾃｺﾞﾘ"_s);
        // The name is free of the ampersand that marks the mnemonic in a button's text.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(sheet.ApplyButton())->text(QAccessible::Name),
            u"適用(A)"_s);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TreeSheetTest)
#include "tree_sheet_test.moc"
