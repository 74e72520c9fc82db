// The address-book and signature pages of the settings: what they show for each mailer kind,
// the two choices, the account list following the typed mailbox folder, "参照", the editors,
// and what reaches the working adapter (on apply, at once, or not at all for a page never
// shown). The pages run in a small sheet of their own, below a first page that stands for the
// mailer page. Expected values are the pages' control table and enable rules.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "fakes/fake_services.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/tree_sheet.h"
#include "ui/settings_ui/address_page.h"
#include "ui/settings_ui/signature_page.h"
#include "ui/settings_ui/source_page_services.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// Two Al-Mail32 mailboxes: "/mail/box" with two accounts, "/mail/other" with one.
void AddMailboxes(testing::FakeFileSystem& files) {
    // Parents are entered as well as the account folders, since memoryFolders gets nothing but the
    // paths inserted here. "/mail" has no account folder directly below it, which makes it the
    // folder with an empty account list in accountListFollowsTheTypedFolder.
    for (const char* folder : {"/mail", "/mail/box", "/mail/box/Account1", "/mail/box/Account2",
                               "/mail/other", "/mail/other/Account5"})
        files.memoryFolders.insert(folder);
    // The title and the folder name differ on purpose: the account list shows "Work" while the
    // adapter stores "Account1", so a test can tell which of the two ended up where.
    files.memoryFiles["/mail/box/Account1/Account.ini"] = "[Property]\r\nTitle=Work\r\n";
    files.memoryFiles["/mail/box/Account2/Account.ini"] = "[Property]\r\nTitle=Home\r\n";
    files.memoryFiles["/mail/other/Account5/Account.ini"] = "[Property]\r\nTitle=Five\r\n";
}

// Stands in for the folder dialog behind "参照". It returns at once with a prepared answer and logs
// the folder it was told to start from, so no window opens during a test.
class CFakeFolderChooser : public IFolderChooser {
  public:
    std::optional<QString> Choose(QWidget*, const QString& start) override {
        m_starts << start;
        return m_answer;
    }
    // Empty until a test sets it, and empty means the user cancelled. A test that prepares nothing
    // therefore runs the cancel path.
    std::optional<QString> m_answer;
    QStringList m_starts;
};

// Records which editor a page asked for instead of opening it. Both editors write to one list, so
// the order of the calls can be checked too.
class CFakeSourceEditors : public ISourceEditors {
  public:
    void EditAddressBook(QWidget*, CMailer* mailer) override {
        m_calls << u"address"_s;
        m_pMailer = mailer;
    }
    void EditSignatures(QWidget*) override { m_calls << u"signatures"_s; }
    QStringList m_calls;
    // Not owned; it points at the adapter the test itself holds. EditSignatures leaves it alone,
    // as that call is given no adapter.
    CMailer* m_pMailer = nullptr;
};

// The values are the sheet's page indices, so they must match the order of the AddPage calls in
// CSourceSheet. kFirst is also passed there as the parent of the other two pages.
enum PageIndex : int { kFirst = 0, kAddress = 1, kSignature = 2 };

// The two pages below a first page, as the settings hold them: members of the sheet, so they
// exist (and take the working adapter) before they are first shown.
class CSourceSheet : public CTreeSheet {
  public:
    // The three services are taken by reference and passed on to both pages, so the caller must
    // keep them alive while the sheet is in use.
    CSourceSheet(IFolderChooser& chooser, ISourceEditors& editors, IUserPrompts& prompts)
        : CTreeSheet(Options{u"Tessoraの設定"_s, u"ｶﾃｺﾞﾘ"_s, 96, true, 0, Qt::AlignCenter}),
          m_address(chooser, editors, prompts),
          m_signature(chooser, editors, prompts) {
        // The calls give the pages their indices 0, 1 and 2, and -1 stands where the other two
        // name their parent. Each callback returns the address of a member, so the sheet must not
        // be moved or copied once they are registered.
        AddPage(
            {u"ﾒｰﾗｰ"_s, u"使用するﾒｰﾗの設定を行います"_s, -1, true, [this] { return &m_first; }});
        AddPage({CAdrBookPage::TreeText(), CAdrBookPage::Caption(), kFirst, false,
                 [this] { return &m_address; }});
        AddPage({CSigPage::TreeText(), CSigPage::Caption(), kFirst, false,
                 [this] { return &m_signature; }});
    }
    // Both pages get the same adapter whether or not they have been shown. A page not built yet
    // has to remember it until it is.
    void OnMailerChange(CMailer* mailer) {
        m_address.OnMailerChange(mailer);
        m_signature.OnMailerChange(mailer);
    }
    // Every index other than kAddress yields the signature page, kFirst included, so call it with
    // kAddress or kSignature only. The page returned may not have its controls yet; see IsCreated.
    CMailerSourcePage& Page(int index) {
        if (index == kAddress)
            return m_address;
        return m_signature;
    }

    CTreeSheetPage m_first;
    CAdrBookPage m_address;
    CSigPage m_signature;
};

// Per page, the adapter fields it edits.
std::string& PathOf(CMailer& mailer, int page) {
    // Returned by reference so that Make can fill the field through the same helper the tests read
    // it with. As in Page, every index but kAddress means the signature fields.
    return page == kAddress ? mailer.m_strAddressPath : mailer.m_strSigPath;
}
std::string& AccountOf(CMailer& mailer, int page) {
    return page == kAddress ? mailer.m_strAddressAccount : mailer.m_strSigAccount;
}
DWORD& TypeOf(CMailer& mailer, int page) {
    return page == kAddress ? mailer.m_nAddressType : mailer.m_nSignatureType;
}

// A radio button takes clicks on its mark and text only, not across the whole row.
void ClickRadio(QRadioButton* radio) {
    // Six pixels from the left edge falls on the mark, and half the height centres the click
    // vertically. The height is only meaningful after the page has been laid out, so call Show
    // first.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// What a screen reader says for a control: a combo box speaks its item as its name and is
// labelled through the label-for relation.
QString SpokenName(QWidget* widget) {
    // A missing interface gives an empty string, which the callers' checks then report as a
    // control without a name.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr)
        return QString();
    if (qobject_cast<QComboBox*>(widget) != nullptr) {
        // The label is reached through the relation, so a label whose buddy is not set would not
        // be found here. In that case the combo's own accessible name is the fallback.
        const auto labels = accessible->relations(QAccessible::Label);
        return labels.isEmpty() ? widget->accessibleName()
                                : labels.first().first->text(QAccessible::Name);
    }
    return accessible->text(QAccessible::Name);
}

// Keeps the order of the list, so a comparison with the result checks the sorting of the accounts
// as well as their titles.
QStringList ComboTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

}  // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each row starts
// with fresh mailboxes, empty logs and a new sheet.
class SourcePagesTest : public QObject {
    Q_OBJECT
    testing::FakeServices m_fakes;
    CFakeFolderChooser m_chooser;
    CFakeSourceEditors m_editors;
    CFakeUserPrompts m_prompts;
    // Declared after the fakes because its pages were built with references to them: members are
    // destroyed in reverse order, so the sheet goes first.
    std::unique_ptr<CSourceSheet> m_pSheet;

    // Builds an adapter of the given kind with the same folder, account and source in the fields
    // of both pages. Equal starting values make it visible when one page writes into the other's
    // fields. A source of 1 means the mailer's files, 0 Tessora's own store.
    std::unique_ptr<CMailer> Make(DWORD kind, const char* folder = "/mail/box",
                                  const char* account = "", DWORD source = 1) {
        auto mailer = CreateMailer(kind, m_fakes.Bundle());
        for (int page : {kAddress, kSignature}) {
            PathOf(*mailer, page) = folder;
            AccountOf(*mailer, page) = account;
            TypeOf(*mailer, page) = source;
        }
        return mailer;
    }

    // Opens the sheet on the first page with `mailer` as the working adapter and shows `page`.
    CMailerSourcePage& Show(CMailer* mailer, int page) {
        // The adapter is handed over before the page is activated, because a page builds its
        // controls on first activation and fills them from the adapter it holds then. The fixed
        // size gives the controls a real layout for the mouse clicks. A test may call this again
        // for the other page.
        m_pSheet->OnMailerChange(mailer);
        m_pSheet->resize(560, 300);
        m_pSheet->show();
        m_pSheet->SetActivePage(page);
        return m_pSheet->Page(page);
    }

  private slots:
    void init() {
        // Assigning a new file system also drops the log of listed folders, besides any files an
        // earlier test added.
        m_fakes.files = testing::FakeFileSystem();
        AddMailboxes(m_fakes.files);
        // The fakes are assigned to, not replaced by new objects, so references to them stay valid
        // while their logs and answers are cleared.
        m_chooser = CFakeFolderChooser();
        m_editors = CFakeSourceEditors();
        m_prompts = CFakeUserPrompts();
        m_pSheet = std::make_unique<CSourceSheet>(m_chooser, m_editors, m_prompts);
    }
    // Runs after a failed test as well, so a sheet left open by a failing check does not stay on
    // screen for the next one.
    void cleanup() { m_pSheet.reset(); }

    void pagesAreNamedAsInTheTree() {
        QCOMPARE(CAdrBookPage::TreeText(), u"ｱﾄﾞﾚｽ帳"_s);
        QCOMPARE(CAdrBookPage::Caption(), u"ｱﾄﾞﾚｽ帳の設定を行います"_s);
        QCOMPARE(CSigPage::TreeText(), u"署名"_s);
        QCOMPARE(CSigPage::Caption(), u"署名の設定を行います"_s);
        // Al-Mail32 is chosen because the mailbox row is shown for it, and its label is one of the
        // texts checked.
        auto mailer = Make(MAILER_ALMAIL32);
        CMailerSourcePage& address = Show(mailer.get(), kAddress);
        QCOMPARE(address.OwnRadio()->text(), u"Tessoraのｱﾄﾞﾚｽ帳を使用する"_s);
        QCOMPARE(address.MailerRadio()->text(), u"ﾒｰﾗｰのｱﾄﾞﾚｽ帳を使用する"_s);
        QCOMPARE(address.EditButton()->text(), u"ｱﾄﾞﾚｽ帳の編集"_s);
        // Al-Mail's label for the mailbox folder replaces "ﾒｰﾙﾎﾞｯｸｽ".
        QCOMPARE(address.MailboxLabel()->text(), u"MailBoxのﾊﾟｽ"_s);
        // Activating the page builds its controls; reading OwnRadio and the others before this
        // would be too early. It also switches the sheet's explanation to this page's caption,
        // checked last.
        m_pSheet->SetActivePage(kSignature);
        CMailerSourcePage& signature = m_pSheet->Page(kSignature);
        QCOMPARE(signature.OwnRadio()->text(), u"Tessoraの署名を使用する"_s);
        QCOMPARE(signature.MailerRadio()->text(), u"ﾒｰﾗｰの署名を使用する"_s);
        QCOMPARE(signature.EditButton()->text(), u"署名の編集"_s);
        QCOMPARE(m_pSheet->Explanation()->text(), u"署名の設定を行います"_s);
    }

    void enableTableForEachKind_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<uint>("kind");
        QTest::addColumn<bool>("mailerChoice");  // second radio enabled, mailbox row shown
        QTest::addColumn<bool>("accountRow");
        // Four mailer kinds for two pages make eight rows. The casts to uint matter: Qt Test
        // requires the type streamed into a row to be exactly that of its column.
        for (int page : {kAddress, kSignature}) {
            const char* name = page == kAddress ? "address" : "signature";
            QTest::addRow("%s Al-Mail16", name) << page << uint(MAILER_ALMAIL16) << true << false;
            QTest::addRow("%s Al-Mail32", name) << page << uint(MAILER_ALMAIL32) << true << true;
            QTest::addRow("%s Denshin8", name) << page << uint(MAILER_DENSHIN8) << false << false;
            QTest::addRow("%s general", name) << page << uint(MAILER_NORMAL) << false << false;
        }
    }
    // Each row starts from a stored source of 1, even for kinds that do not offer the mailer's
    // files. That lets the same start show both outcomes: kept for Al-Mail, replaced by the own
    // store for the others.
    void enableTableForEachKind() {
        QFETCH(int, page);
        QFETCH(uint, kind);
        QFETCH(bool, mailerChoice);
        QFETCH(bool, accountRow);
        // Stored: the mailer's files, account 2.
        auto mailer = Make(kind, "/mail/box", "Account2", 1);
        CMailerSourcePage& p = Show(mailer.get(), page);
        QVERIFY(p.IsCreated());
        QCOMPARE(p.MailerRadio()->isEnabled(), mailerChoice);
        // isHidden reports the control's own state, whereas isVisible would also depend on its
        // parents being shown.
        for (QWidget* w :
             {static_cast<QWidget*>(p.MailboxLabel()), static_cast<QWidget*>(p.MailboxEdit()),
              static_cast<QWidget*>(p.BrowseButton())})
            QCOMPARE(!w->isHidden(), mailerChoice);
        QCOMPARE(!p.AccountLabel()->isHidden(), accountRow);
        QCOMPARE(!p.AccountCombo()->isHidden(), accountRow);
        // For Denshin8 the stored 1 asks for the mailer's files, but that radio button is
        // disabled, so the own store must be checked instead.
        QCOMPARE(p.OwnRadio()->isChecked(), !mailerChoice);
        QCOMPARE(p.MailerRadio()->isChecked(), mailerChoice);
        QCOMPARE(p.EditButton()->isEnabled(), !mailerChoice);
        // Falling back to the own store while the page is filled is not an edit by the user, so it
        // must not mark the page as modified.
        QVERIFY(!p.IsModified());
        if (mailerChoice)
            QCOMPARE(p.MailboxEdit()->text(), u"/mail/box"_s);
        if (accountRow) {
            // The titles come from the Account.ini files, in the order Account1, Account2.
            QCOMPARE(ComboTexts(*p.AccountCombo()), (QStringList{u"Work"_s, u"Home"_s}));
            QCOMPARE(p.AccountCombo()->currentText(), u"Home"_s);  // the stored Account2
        }
        // Without the mailer's option the own store is chosen: the address-book page writes
        // that at once, the signature page on apply; OK stores 0 for the shown page only.
        const int other = page == kAddress ? kSignature : kAddress;
        const DWORD expected = mailerChoice ? 1 : 0;
        // For Denshin8 the address page has already stored 0 here, while the signature page still
        // leaves 1 until accept below. For Al-Mail both values are 1 throughout.
        QCOMPARE(TypeOf(*mailer, page), page == kAddress ? expected : 1u);
        m_pSheet->accept();
        QCOMPARE(m_pSheet->result(), int(QDialog::Accepted));
        QCOMPARE(TypeOf(*mailer, page), expected);
        // The other page was never activated, so the 1 from Make has to survive the accept.
        QCOMPARE(TypeOf(*mailer, other), 1u);
        // The folder and account stay as stored even for the kinds whose rows are hidden: choosing
        // the own store must not blank them, or switching back later would lose them.
        QCOMPARE(PathOf(*mailer, page), std::string("/mail/box"));
        QCOMPARE(AccountOf(*mailer, page), std::string("Account2"));
    }

    void pagesNeverShownWriteNothing() {
        // Denshin8 with values the pages would change: the mailer's files as the source and
        // a folder that no control could show.
        auto mailer = Make(MAILER_DENSHIN8, "/kept", "kept", 1);
        m_pSheet->OnMailerChange(mailer.get());
        // The sheet is set up without Show, so that neither of the two pages is activated before
        // accept.
        m_pSheet->OnInitDialog();
        m_pSheet->accept();
        QCOMPARE(m_pSheet->result(), int(QDialog::Accepted));
        // Accept must not build a page merely to apply it: building the address page for Denshin8
        // would already turn its stored 1 into 0.
        QVERIFY(!m_pSheet->Page(kAddress).IsCreated());
        QVERIFY(!m_pSheet->Page(kSignature).IsCreated());
        for (int page : {kAddress, kSignature}) {
            QCOMPARE(TypeOf(*mailer, page), 1u);
            QCOMPARE(PathOf(*mailer, page), std::string("/kept"));
            QCOMPARE(AccountOf(*mailer, page), std::string("kept"));
        }
        // The page built later shows the adapter it was handed last.
        auto second = Make(MAILER_ALMAIL16, "/mail/other");
        // Neither page has controls yet, so this call can only leave the new adapter for later.
        // Al-Mail16 is used because it has a mailbox row in which the folder can be read back.
        m_pSheet->OnMailerChange(second.get());
        CMailerSourcePage& p = m_pSheet->Page(kSignature);
        m_pSheet->SetActivePage(kSignature);
        QCOMPARE(p.Mailer(), second.get());
        QCOMPARE(p.MailboxEdit()->text(), u"/mail/other"_s);
    }

    void radioRules_data() {
        QTest::addColumn<int>("page");
        // The cast is needed because the column holds an int and Qt Test does not convert an
        // enumerator.
        QTest::newRow("address") << int(kAddress);
        QTest::newRow("signature") << int(kSignature);
    }
    // Walks the source through 0, 1 and back to 0. The address page follows each click directly
    // (1, then 0), while the signature page lags behind until OnApplyNow or accept (0 after the
    // first click, 1 after the second).
    void radioRules() {
        QFETCH(int, page);
        auto mailer = Make(MAILER_ALMAIL32, "/mail/box", "", 0);
        CMailerSourcePage& p = Show(mailer.get(), page);
        QVERIFY(p.OwnRadio()->isChecked());
        QVERIFY(p.EditButton()->isEnabled());
        // With the own store chosen the mailer's controls remain visible but disabled; they are
        // hidden only when the kind has no such option.
        for (QWidget* w :
             {static_cast<QWidget*>(p.MailboxEdit()), static_cast<QWidget*>(p.BrowseButton()),
              static_cast<QWidget*>(p.AccountCombo())})
            QVERIFY(!w->isEnabled());
        // Apply stays disabled until a page reports a change, which the click below brings about.
        QVERIFY(!m_pSheet->ApplyButton()->isEnabled());

        ClickRadio(p.MailerRadio());
        QVERIFY(p.MailerRadio()->isChecked());
        QVERIFY(!p.EditButton()->isEnabled());
        for (QWidget* w :
             {static_cast<QWidget*>(p.MailboxLabel()), static_cast<QWidget*>(p.MailboxEdit()),
              static_cast<QWidget*>(p.BrowseButton()), static_cast<QWidget*>(p.AccountLabel()),
              static_cast<QWidget*>(p.AccountCombo())})
            QVERIFY(w->isEnabled());
        QVERIFY(p.IsModified());
        QVERIFY(m_pSheet->ApplyButton()->isEnabled());
        // The address-book page hands the choice over at once, the signature page on apply.
        QCOMPARE(TypeOf(*mailer, page), page == kAddress ? 1u : 0u);
        // Called directly instead of clicking the button; a true result means that the pages
        // accepted their contents.
        QVERIFY(m_pSheet->OnApplyNow());
        QCOMPARE(TypeOf(*mailer, page), 1u);

        ClickRadio(p.OwnRadio());
        QVERIFY(p.EditButton()->isEnabled());
        QVERIFY(!p.MailboxEdit()->isEnabled());
        // The apply above stored 1 on both pages. The click on the own store has reached the
        // address field already, and the signature field follows at accept.
        QCOMPARE(TypeOf(*mailer, page), page == kAddress ? 0u : 1u);
        m_pSheet->accept();
        QCOMPARE(TypeOf(*mailer, page), 0u);
    }

    // Uses the signature page, since the address page writes some of its fields before apply and
    // would blur what accept itself stores.
    void applyStoresTheTypedFolderAndTheChosenAccount() {
        auto mailer = Make(MAILER_ALMAIL32, "/mail/box", "Account2", 1);
        CMailerSourcePage& p = Show(mailer.get(), kSignature);
        QCOMPARE(p.AccountCombo()->currentText(), u"Home"_s);
        p.AccountCombo()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the
        // user. Without this line the page would not hear of the change and would stay unmodified.
        emit p.AccountCombo()->activated(0);
        QVERIFY(p.IsModified());
        // With all the text selected, the typed folder replaces the old one instead of being
        // inserted into it.
        p.MailboxEdit()->selectAll();
        QTest::keyClicks(p.MailboxEdit(), u"/mail/other"_s);
        QCOMPARE(PathOf(*mailer, kSignature), std::string("/mail/box"));
        // The store: the account's folder name, which the adapter's list preselects by.
        m_pSheet->accept();
        QCOMPARE(m_pSheet->result(), int(QDialog::Accepted));
        QCOMPARE(PathOf(*mailer, kSignature), std::string("/mail/other"));
        // "Work" at index 0 is stored as "Account1". The typed folder "/mail/other" holds just
        // Account5, but accept stores the account chosen in the list and does not match it against
        // the new folder.
        QCOMPARE(AccountOf(*mailer, kSignature), std::string("Account1"));
        QCOMPARE(TypeOf(*mailer, kSignature), 1u);
        // The address-book fields are another page's.
        QCOMPARE(AccountOf(*mailer, kAddress), std::string("Account2"));
    }

    void accountListFollowsTheTypedFolder() {
        auto mailer = Make(MAILER_ALMAIL32, "/mail/box", "Account1", 1);
        CMailerSourcePage& p = Show(mailer.get(), kAddress);
        // Focus events are delivered only in an active window, and the account list is refreshed
        // by them, so the test has to wait here.
        QVERIFY(QTest::qWaitForWindowActive(m_pSheet.get()));
        QCOMPARE(ComboTexts(*p.AccountCombo()), (QStringList{u"Work"_s, u"Home"_s}));

        // Focus without a change of folder lists nothing again.
        p.MailboxEdit()->setFocus();
        // The fake logs folder listings, so an unchanged count proves that the folder was not read
        // again. Comparing the combo's texts would not show it, as a second reading gives the same
        // list.
        const size_t listed = m_fakes.files.listed.size();
        p.AccountCombo()->setFocus();
        QTRY_VERIFY(p.AccountCombo()->hasFocus());
        QCOMPARE(m_fakes.files.listed.size(), listed);

        p.MailboxEdit()->setFocus();
        p.MailboxEdit()->selectAll();
        QTest::keyClicks(p.MailboxEdit(), u"/mail/other"_s);
        // Typing alone does not refresh the list; it still shows the accounts of "/mail/box" until
        // the focus reaches the combo.
        QCOMPARE(ComboTexts(*p.AccountCombo()), (QStringList{u"Work"_s, u"Home"_s}));
        // Two Tab keys are needed, because "参照" lies between the edit and the combo in the tab
        // order.
        QTest::keyClick(p.MailboxEdit(), Qt::Key_Tab);  // to "参照"
        QTest::keyClick(p.BrowseButton(), Qt::Key_Tab);
        QTRY_VERIFY(p.AccountCombo()->hasFocus());
        QCOMPARE(ComboTexts(*p.AccountCombo()), QStringList{u"Five"_s});
        // On the address page, refreshing the list also hands the typed folder to the adapter,
        // with no apply in between.
        QCOMPARE(PathOf(*mailer, kAddress), std::string("/mail/other"));
        QVERIFY(!p.AccountCombo()->isHidden());

        // A folder without accounts leaves an empty list and the stored account alone.
        p.MailboxEdit()->setText(u"/mail"_s);
        // The combo already has the focus and setText does not move it, so no focus event comes to
        // refresh the list. Opening the popup is the second way in, and it has to read the folder
        // too.
        p.AccountCombo()->showPopup();
        p.AccountCombo()->hidePopup();
        QCOMPARE(p.AccountCombo()->count(), 0);
        m_pSheet->accept();
        QCOMPARE(PathOf(*mailer, kAddress), std::string("/mail"));
        // An empty list offers no account to store, so "Account1" has to stay instead of being
        // overwritten with an empty name.
        QCOMPARE(AccountOf(*mailer, kAddress), std::string("Account1"));
    }

    // Takes one built page through three adapters and back to the first. Each change has to save
    // the typed values to the adapter being left, and then fill the controls and set the rows for
    // the new kind.
    void mailerChangeAfterShowing() {
        auto first = Make(MAILER_ALMAIL32, "/mail/box", "Account2", 1);
        auto second = Make(MAILER_DENSHIN8, "/denshin", "", 0);
        auto third = Make(MAILER_ALMAIL16, "/almail16", "", 1);
        CMailerSourcePage& p = Show(first.get(), kAddress);
        // Typed but not applied, and the focus has not moved to the combo, so only the change of
        // adapter can carry this text over.
        p.MailboxEdit()->selectAll();
        QTest::keyClicks(p.MailboxEdit(), u"/mail/other"_s);

        m_pSheet->OnMailerChange(second.get());
        // The folder and account typed for the adapter being left stay with it.
        QCOMPARE(first->m_strAddressPath, std::string("/mail/other"));
        // "/mail/other" has no Account2, yet the name stays: leaving an adapter does not drop an
        // account that the new folder lacks.
        QCOMPARE(first->m_strAddressAccount, std::string("Account2"));
        QCOMPARE(p.Mailer(), second.get());
        QVERIFY(p.OwnRadio()->isChecked());
        QVERIFY(!p.MailerRadio()->isEnabled());
        QVERIFY(p.MailboxEdit()->isHidden());

        m_pSheet->OnMailerChange(third.get());
        // The mailbox edit was hidden for Denshin8, so whatever it held must not be saved as that
        // adapter's folder when it is left in turn.
        QCOMPARE(second->m_strAddressPath, std::string("/denshin"));
        QVERIFY(p.MailerRadio()->isChecked());
        QCOMPARE(p.MailboxEdit()->text(), u"/almail16"_s);
        QVERIFY(!p.MailboxEdit()->isHidden());
        // Al-Mail16 brings back the mailbox row but not the account row, so the two rows must be
        // switched separately.
        QVERIFY(p.AccountCombo()->isHidden());

        m_pSheet->OnMailerChange(first.get());
        QCOMPARE(p.MailboxEdit()->text(), u"/mail/other"_s);
        // The list is read anew for the folder saved on leaving, hence "Five" and not the two
        // titles shown at the start.
        QCOMPARE(ComboTexts(*p.AccountCombo()), QStringList{u"Five"_s});
    }

    void browse() {
        auto mailer = Make(MAILER_ALMAIL32, "/mail/box", "", 1);
        CMailerSourcePage& p = Show(mailer.get(), kAddress);
        p.MailboxEdit()->selectAll();
        QTest::keyClicks(p.MailboxEdit(), u"/typed"_s);
        // Typing has marked the page as modified. Clearing that here means that the checks below
        // see the effect of the button alone.
        p.SetModified(false);

        // Cancelled: nothing changes.
        QTest::mouseClick(p.BrowseButton(), Qt::LeftButton);
        // The chooser starts from the text in the edit, not from the stored "/mail/box".
        QCOMPARE(m_chooser.m_starts, QStringList{u"/typed"_s});
        QCOMPARE(p.MailboxEdit()->text(), u"/typed"_s);
        QCOMPARE(mailer->m_strAddressPath, std::string("/mail/box"));
        QVERIFY(!p.IsModified());

        m_chooser.m_answer = u"/mail/other"_s;
        QTest::mouseClick(p.BrowseButton(), Qt::LeftButton);
        QCOMPARE(p.MailboxEdit()->text(), u"/mail/other"_s);
        // A chosen folder goes to the adapter at once and its accounts are listed, without moving
        // the focus to the combo first.
        QCOMPARE(mailer->m_strAddressPath, std::string("/mail/other"));
        QCOMPARE(ComboTexts(*p.AccountCombo()), QStringList{u"Five"_s});
        QVERIFY(p.IsModified());
        QVERIFY(m_prompts.m_asked.isEmpty());
    }

    // Covers both ways such a name can get in: chosen through "参照", where the edit keeps its old
    // text, and put straight into the edit, where accept has to stop it.
    void folderNamesShiftJisCannotSpellAreRefused() {
        auto mailer = Make(MAILER_ALMAIL16, "/mail/box", "", 1);
        CMailerSourcePage& p = Show(mailer.get(), kSignature);
        const QString hangul = u"/mail/\uD55C"_s;  // not in code page 932
        m_chooser.m_answer = hangul;
        QTest::mouseClick(p.BrowseButton(), Qt::LeftButton);
        QCOMPARE(m_prompts.m_errors.size(), size_t(1));
        QCOMPARE(p.MailboxEdit()->text(), u"/mail/box"_s);

        // setText goes past the check behind the button, leaving accept as the last place to catch
        // the name.
        p.MailboxEdit()->setText(hangul);
        m_pSheet->accept();
        // A dialog that has not been closed reports 0, which equals Rejected, so this shows that
        // accept did not go through.
        QCOMPARE(m_pSheet->result(), int(QDialog::Rejected));  // still open
        QCOMPARE(m_prompts.m_errors.size(), size_t(2));
        QVERIFY(m_prompts.m_errors.back().headline.contains(u"\uD55C"_s));
        QCOMPARE(mailer->m_strSigPath, std::string("/mail/box"));
        // The sheet stays on the page with the faulty folder, where the user can correct it.
        QCOMPARE(m_pSheet->ActivePage(), int(kSignature));
    }

    void editButtonsOpenTheirEditors() {
        // The general mailer has no files of its own to offer, so the own store is chosen and the
        // edit buttons are enabled without a click on a radio button.
        auto mailer = Make(MAILER_NORMAL);
        CMailerSourcePage& address = Show(mailer.get(), kAddress);
        QTest::mouseClick(address.EditButton(), Qt::LeftButton);
        m_pSheet->SetActivePage(kSignature);
        QTest::mouseClick(m_pSheet->Page(kSignature).EditButton(), Qt::LeftButton);
        QCOMPARE(m_editors.m_calls, (QStringList{u"address"_s, u"signatures"_s}));
        QCOMPARE(m_editors.m_pMailer, mailer.get());
        // Opening an editor changes nothing on the page itself, so it must not enable Apply.
        QVERIFY(!address.IsModified());

        // The address book editor runs as dialog 144 (the signature editor is tested with
        // its dialog).
        CSourceEditors editors(m_prompts);
        // This is the real implementation, not the fake used above. The fake prompts note the
        // dialog's number in place of a user working through it.
        editors.EditAddressBook(nullptr, mailer.get());
        QCOMPARE(m_prompts.m_dialogs, QStringList{u"144"_s});
    }

    void everyControlHasAnAccessibleName() {
        auto mailer = Make(MAILER_ALMAIL32);
        for (int page : {kAddress, kSignature}) {
            CMailerSourcePage& p = Show(mailer.get(), page);
            const QList<QWidget*> controls = p.findChildren<QWidget*>();
            // Guards the loop below: with too few controls found it would check little or nothing
            // and still pass.
            QVERIFY(controls.size() >= 8);
            for (QWidget* control : controls) {
                // Labels are not stops of their own, and a control that takes no focus cannot be
                // reached by keyboard, so neither needs a name here.
                if (qobject_cast<QLabel*>(control) != nullptr ||
                    control->focusPolicy() == Qt::NoFocus)
                    continue;
                QVERIFY2(!SpokenName(control).isEmpty(), qPrintable(control->objectName()));
            }
            // The spoken name follows the label as Al-Mail words it, so changing the label's text
            // alone, without the edit's accessible name, would fail here.
            QCOMPARE(SpokenName(p.MailboxEdit()), u"MailBoxのﾊﾟｽ"_s);
            QCOMPARE(SpokenName(p.AccountCombo()), u"ｱｶｳﾝﾄ"_s);
            QCOMPARE(SpokenName(p.BrowseButton()), u"参照"_s);
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SourcePagesTest)
#include "source_pages_test.moc"
