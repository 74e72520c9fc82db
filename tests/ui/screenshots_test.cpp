// Renders the detail sheet, the settings sheet and its pages, the address selection dialog, the
// font dialog and the body's context menu with sample content and checks that each draws something. With
// TESSORA_SCREENSHOT_DIR set (run under Xvfb with a Japanese font for the pictures in docs/),
// the pictures are saved there.
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "core/mailers/mailer_holder.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_services.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/address_book_dlg.h"
#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/dialogs/detail_sheet.h"
#include "ui/dialogs/rich_font_dlg.h"
#include "ui/dialogs/signature_dlg.h"
#include "ui/dialogs/title_dlg.h"
#include "ui/dialogs/url_dlg.h"
#include "ui/dialogs/url_entry_dialog.h"
#include "ui/editor/body_context_menu.h"
#include "ui/editor/header_bar.h"
#include "ui/settings_ui/address_page.h"
#include "ui/settings_ui/other_page.h"
#include "ui/settings_ui/pgp_page.h"
#include "ui/settings_ui/reply_page.h"
#include "ui/settings_ui/settings_sheet.h"
#include "ui/settings_ui/signature_page.h"
#include "ui/settings_ui/source_page_services.h"
#include "ui/settings_ui/url_page.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// The sample text is written as QString, while the models and settings used here take Shift_JIS
// bytes in a std::string.
std::string Sjis(const QString& text) {
    return QStringToSjis(text);
}

// Given to the detail sheet and the address selection dialog as the function that fills their
// tree. The order of the nodes matters: addressSelectDialog() takes child 1 of the root to be the
// group 仕事 and that group's child 0 to be a person. The model is local, so the tree must be
// rendered before this returns.
bool FillSampleTree(QTreeWidget& tree) {
    AddressTree model;
    AddressNode* root = model.InsertRoot();
    model.InsertNode(root, AddressNodeKind::Address, Sjis(u"山田 太郎"_s), "yamada@example.jp");
    AddressNode* work = model.InsertNode(root, AddressNodeKind::Group, Sjis(u"仕事"_s));
    model.InsertNode(work, AddressNodeKind::Address, Sjis(u"鈴木 花子"_s), "suzuki@example.co.jp");
    // One entry may stand for several addresses, separated by commas.
    model.InsertNode(work, AddressNodeKind::Address, Sjis(u"開発ﾁｰﾑ"_s),
                     "dev1@example.co.jp,dev2@example.co.jp");
    model.InsertNode(root, AddressNodeKind::Group, Sjis(u"友人"_s));
    RenderAddressTree(tree, model);
    return true;
}

// Fills the address part of the context menu. The submenu is given the same address list and the
// same id counter as the level above, so the numbering runs on from one level to the next.
bool FillSampleMenu(AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId) {
    AppendAddressItem(menu, addresses, nextId, Sjis(u"山田 太郎"_s), "yamada@example.jp");
    AddressMenu& work = menu.AppendPopup(Sjis(u"仕事"_s));
    AppendAddressItem(work, addresses, nextId, Sjis(u"鈴木 花子"_s), "suzuki@example.co.jp");
    return true;
}

// True when the picture has more than one colour (something was drawn).
bool HasContent(const QImage& image) {
    // A null image means that no picture was taken, as when the window was never exposed, and
    // counts as empty.
    if (image.isNull()) {
        return false;
    }
    // Compares with the top left pixel and looks at every second pixel of every second row, which
    // is enough for a dialog and quicker than all of them. A detail that lies just on the skipped
    // pixels would not be noticed.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (image.pixel(x, y) != first) {
                return true;
            }
        }
    }
    return false;
}

// Without the variable nothing is written and the tests check the drawing alone. The folder has to
// exist already, as QImage::save() does not make it. A failed save marks the test as failed, but
// QVERIFY returns from this helper alone, so the caller goes on.
void Save(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("TESSORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QVERIFY(image.save(dir + u"/"_s + name));
    }
}

}  // namespace

// A chooser that is never run while the pictures are taken.
class CNoFolderChooser : public IFolderChooser {
  public:
    // No folder, the same as when nothing was chosen.
    std::optional<QString> Choose(QWidget*, const QString&) override { return std::nullopt; }
};

// The address-book and signature pages below a stand-in for the mailer page, as the settings
// sheet arranges them.
class CSourcePagesSheet : public CTreeSheet {
  public:
    CSourcePagesSheet(IFolderChooser& chooser, ISourceEditors& editors, IUserPrompts& prompts)
        : CTreeSheet(Options{u"Tessoraの設定"_s, u"ｶﾃｺﾞﾘ"_s, 120, true, 0, Qt::AlignCenter}),
          m_address(chooser, editors, prompts),
          m_signature(chooser, editors, prompts) {
        AddPage(
            {u"ﾒｰﾗｰ"_s, u"使用するﾒｰﾗの設定を行います"_s, -1, true, [this] { return &m_first; }});
        AddPage({CAdrBookPage::TreeText(), CAdrBookPage::Caption(), 0, false,
                 [this] { return &m_address; }});
        AddPage(
            {CSigPage::TreeText(), CSigPage::Caption(), 0, false, [this] { return &m_signature; }});
    }
    // The pages are members, and the sheet gets pointers to them. They are destroyed before the
    // base class, and a QObject that goes first takes itself off its parent's list, so they are
    // not deleted twice.
    CTreeSheetPage m_first;
    CAdrBookPage m_address;
    CSigPage m_signature;
};

class ScreenshotsTest : public QObject {
    Q_OBJECT
  private slots:
    void detailSheet() {
        CFakeUserPrompts prompts;
        CDetailSheet sheet(FillSampleTree, prompts);
        // The values are set before OnInitDialog(), so they are there when the sheet sets up its
        // fields.
        sheet.Value(CDetailSheet::kSubject) = Sjis(u"打ち合わせの件"_s);
        sheet.Value(CDetailSheet::kTo) = "yamada@example.jp,suzuki@example.co.jp, sato@example.jp";
        // Several header lines share one value, separated by CR LF.
        sheet.Value(CDetailSheet::kOther) = "X-Priority: 3\r\nX-ALMail-Status: 0";
        sheet.OnInitDialog();
        // Opens the page with the three recipients, which gives the picture more to show than a
        // single line of text.
        sheet.SetActivePage(CDetailSheet::kTo);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QImage image = sheet.grab().toImage();
        QVERIFY(HasContent(image));
        Save(image, u"detail-sheet.png"_s);
    }

    void addressSelectDialog() {
        CAddressSelectDlg dlg(FillSampleTree);
        // The two addresses become two rows of the list. The selection below needs the second, so
        // a single address here would leave item(1) null.
        dlg.m_strAddress = "yamada@example.jp, sato@example.jp";
        QVERIFY(dlg.OnInitDialog());
        // Child 1 of the root is the group 仕事 from FillSampleTree(). It is opened first so that
        // the person selected in it can be seen in the picture.
        QTreeWidgetItem* work = dlg.Tree()->topLevelItem(0)->child(1);
        work->setExpanded(true);
        dlg.Tree()->setCurrentItem(work->child(0));
        dlg.List()->item(1)->setSelected(true);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage image = dlg.grab().toImage();
        QVERIFY(HasContent(image));
        Save(image, u"address-select-dialog.png"_s);
    }

    void addressBookDialog() {
        CMemorySettingsStore store;
        {
            // The block closes all the keys before the mailer reads the same store.
            CSettingsKey book = OpenProductKey(store).CreateSubKey(kAddressBookKey.name);
            const std::pair<const char*, QString> entries[] = {
                {"Address0", u"山田 太郎"_s}, {"Address1", u"仕事"_s}};
            for (const auto& [name, title] : entries) {
                CSettingsKey entry = book.CreateSubKey(name);
                entry.SetString(kAddressEntryTitle.name, Sjis(title));
            }
            // The keys from the loop are gone by now, so both entries are opened again by name for
            // the values in which they differ: a type and an address for the person, a type and a
            // subkey for the group.
            CSettingsKey yamada = book.OpenSubKey("Address0", false);
            yamada.SetString(kAddressEntryType.name, kAddressEntryTypeAddress);
            yamada.SetString(kAddressEntryAddress.name, "yamada@example.jp");
            CSettingsKey work = book.OpenSubKey("Address1", false);
            work.SetString(kAddressEntryType.name, kAddressEntryTypeGroup);
            // A group holds its members as subkeys, and the numbering starts again at Address0
            // inside it.
            CSettingsKey team = work.CreateSubKey("Address0");
            team.SetString(kAddressEntryTitle.name, Sjis(u"開発ﾁｰﾑ"_s));
            team.SetString(kAddressEntryType.name, kAddressEntryTypeAddress);
            team.SetString(kAddressEntryAddress.name, "dev1@example.co.jp,dev2@example.co.jp");
        }
        testing::FakeServices fakes;
        auto mailer = CreateMailer(MAILER_NORMAL, fakes.Bundle(&store));
        CFakeUserPrompts prompts;
        CAddressBookDlg dlg(prompts);
        // A plain pointer that the dialog does not own. The mailer is declared before the dialog
        // and so outlives it, and the pointer has to be set before OnInitDialog() builds the tree.
        dlg.m_pMailer = mailer.get();
        dlg.OnInitDialog();
        // Child 1 is the entry Address1, the group, and its child 0 is the team stored inside it.
        QTreeWidgetItem* work = dlg.Tree()->topLevelItem(0)->child(1);
        work->setExpanded(true);
        dlg.Tree()->setCurrentItem(work->child(0));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Runs the event loop for a moment, so that paint and layout events still waiting are
        // dealt with before the picture is taken.
        QTest::qWait(50);
        const QImage image = dlg.grab().toImage();
        QVERIFY(HasContent(image));
        Save(image, u"address-book-dialog.png"_s);
        // An empty list shows that the sample book was read without a message to the user.
        QVERIFY(prompts.m_errors.empty());
    }

    void entryDialogs() {
        CFakeUserPrompts prompts;
        CTitleDlg title(prompts);
        title.TitleEdit()->setText(u"会社用署名"_s);
        CUrlDlg url(prompts);
        url.TitleEdit()->setText(u"会社のﾎｰﾑﾍﾟｰｼﾞ"_s);
        url.UrlEdit()->setText(u"https://example.co.jp/"_s);
        // The two dialogs have different types, so the table holds them as QDialog pointers and
        // one loop serves both.
        const std::pair<QDialog*, QString> dialogs[] = {{&title, u"title-dialog.png"_s},
                                                        {&url, u"url-dialog.png"_s}};
        for (const auto& [dialog, name] : dialogs) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(50);
            const QImage image = dialog->grab().toImage();
            QVERIFY(HasContent(image));
            Save(image, name);
            dialog->hide();
        }
    }

    void signatureDialog() {
        CMemorySettingsStore store;
        {
            CSettingsRootKey root = OpenProductKey(store);
            const std::pair<QString, QString> entries[] = {
                {u"会社"_s,
                 u"--\r\n山田 太郎 <yamada@example.co.jp>\r\n株式会社ｻﾝﾌﾟﾙ 開発部\r\n"_s},
                {u"個人"_s, u"--\r\nやまだ たろう\r\n"_s},
                {u"English"_s, u"--\r\nTaro Yamada\r\n"_s}};
            for (std::size_t i = 0; i < std::size(entries); ++i) {
                // The key name is a path of two parts joined by a backslash, so one call makes the
                // entry below the signature key. EntryKeyName() turns the index into the entry's
                // own name.
                CSettingsKey entry = root.CreateSubKey(std::string(kSignatureKey.name) + "\\" +
                                                       EntryKeyName(kSignatureKey, i));
                entry.SetString(kSignatureEntryTitle.name, Sjis(entries[i].first));
                entry.SetString(kSignatureEntryText.name, Sjis(entries[i].second));
            }
        }
        CFakeUserPrompts prompts;
        QImage image;
        // This dialog is photographed inside its modal run. If the window never appears, the image
        // stays null and the check after DoModal() fails.
        prompts.m_runModal = [&](QDialog& dialog) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog)) {
                QTest::qWait(50);
                image = dialog.grab().toImage();
            }
            return int(QDialog::Rejected);
        };
        CSignatureDlg dialog(prompts, store);
        dialog.DoModal();
        QVERIFY(HasContent(image));
        Save(image, u"signature-dialog.png"_s);
    }

    void fontDialog() {
        CFakeUserPrompts prompts;
        CRichFontDialog dialog(LogicalFont{-19, kFontWeightNormal, false, Sjis(u"IPAゴシック"_s)},
                               prompts);
        // The byte order is blue, green, red: 0x00800000 has blue 0x80 and nothing else, and
        // 0x00E0FFFF has full red and green with blue 0xE0. Both are set before DoModal(), which
        // fills the dialog from its members.
        dialog.m_crText = 0x00800000;  // dark blue
        dialog.m_crBack = 0x00E0FFFF;  // light yellow
        // Returns at once and leaves the dialog on screen, so the picture can be taken after
        // DoModal() has come back.
        prompts.m_runModal = [](QDialog& d) {
            d.show();
            return QDialog::Rejected;
        };
        dialog.DoModal();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(50);
        const QImage image = dialog.grab().toImage();
        QVERIFY(HasContent(image));
        Save(image, u"font-dialog.png"_s);
        dialog.hide();
    }

    void bodyContextMenu() {
        CFakeUserPrompts prompts;
        QWidget window;
        window.resize(520, 360);
        // The window is the parent of the bar and the body and deletes both when it goes out of
        // scope.
        auto* bar = new CHeaderBar(prompts, &window);
        bar->Fields().m_strSubject = Sjis(u"打ち合わせの件"_s);
        bar->Fields().m_strTo = "yamada@example.jp";
        bar->Fields().m_strReplyTo = "list@example.jp";
        bar->ShowFields();
        // The height is asked for after ShowFields(), once the fields have their content, and the
        // body then takes the rest of the 360 pixels.
        bar->setGeometry(0, 0, 520, bar->sizeHint().height());
        auto* body = new QPlainTextEdit(&window);
        body->setPlainText(u"山田様\n\nお世話になっております。"_s);
        body->setGeometry(0, bar->height(), 520, 360 - bar->height());
        // Puts the window at the screen's origin, because the screen grab below copies the
        // rectangle from (0, 0) with the window's size.
        window.move(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        std::vector<std::string> texts;
        BodyMenuState state;
        state.bHasSelection = true;
        auto menu = BuildBodyContextMenu(FillSampleMenu,
                                         {{Sjis(u"会社のﾎｰﾑﾍﾟｰｼﾞ"_s), "https://example.co.jp/"}},
                                         state, texts, &window);
        // popup() returns while the menu is still open, unlike exec(), so the test can go on and
        // send it keys.
        menu->popup(window.mapToGlobal(QPoint(120, bar->height() + 40)));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        // Open the address submenu so the picture shows its items too.
        menu->setActiveAction(menu->actions().first());
        // Right opens the submenu of the active action. The address submenu has to be the first
        // action of the menu for this to work.
        QTest::keyClick(menu.get(), Qt::Key_Right);
        QTest::qWait(300);

        QImage image;
        // A menu and its submenu are windows of their own, so grabbing the test window would leave
        // them out. Under X11 the screen itself is copied and shows all three. On other platforms
        // only the main menu is drawn, without the submenu.
        if (QGuiApplication::platformName() == u"xcb"_s) {
            image = window.screen()->grabWindow(0, 0, 0, 520, 360).toImage();
        } else {
            image = menu->grab().toImage();
        }
        QVERIFY(HasContent(image));
        Save(image, u"context-menu.png"_s);
        menu->close();
    }

    // The mailer page with the general mailer: the path of a program that takes a file name
    // and the charset of its messages.
    void generalMailerPage() {
        CMemorySettingsStore store;
        {
            // The mailer type and its path must be in the store before ReplaceFromSettings(),
            // which makes the holder's mailer from them.
            CSettingsKey root = OpenProductKey(store);
            root.SetDWord(kMailerType.name, MAILER_NORMAL);
            root.CreateSubKey(kNormalMailerKey.path)
                .SetString(kMailerPath.name, "/usr/bin/neomutt-draft");
        }
        testing::FakeServices fakes;
        CMailerHolder holder(fakes.Bundle(&store));
        holder.ReplaceFromSettings();
        CFakeUserPrompts prompts;
        CSettingSheet sheet(holder, prompts);
        sheet.OnInitDialog();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Checked as well as the picture, because a page without the charset list would still
        // count as drawn.
        QVERIFY(sheet.m_mailerPage.CharsetList()->isVisible());
        QImage image = sheet.grab().toImage();
        QVERIFY(HasContent(image));
        Save(image, u"settings-sheet-general-mailer.png"_s);
    }

    // The settings sheet on each of its pages, Al-Mail16 chosen so both path rows show.
    void settingSheet() {
        CMemorySettingsStore store;
        {
            CSettingsKey root = OpenProductKey(store);
            root.SetDWord(kMailerType.name, MAILER_ALMAIL16);
            root.CreateSubKey(kAlMail16Key.path)
                .SetString(kMailerPath.name, "/opt/almail/AlSend.exe");
        }
        testing::FakeServices fakes;
        CMailerHolder holder(fakes.Bundle(&store));
        holder.ReplaceFromSettings();
        CFakeUserPrompts prompts;
        CSettingSheet sheet(holder, prompts);
        sheet.OnInitDialog();
        // Opens the first branch of the tree, so that the pages below the mailer page can be seen
        // in each picture.
        sheet.Tree()->topLevelItem(0)->setExpanded(true);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Taken before SetActivePage() is first called, so it shows the page the sheet opens with.
        QImage image = sheet.grab().toImage();
        QVERIFY(HasContent(image));
        Save(image, u"settings-sheet-mailer.png"_s);

        const std::pair<int, QString> pages[] = {
            {CSettingSheet::kAddressBook, u"settings-sheet-address.png"_s},
            {CSettingSheet::kSignature, u"settings-sheet-signature.png"_s},
            {CSettingSheet::kPGP, u"settings-sheet-pgp.png"_s},
            {CSettingSheet::kReply, u"settings-sheet-reply.png"_s},
            {CSettingSheet::kURL, u"settings-sheet-url.png"_s},
            {CSettingSheet::kEtc, u"settings-sheet-other.png"_s}};
        for (const auto& [page, name] : pages) {
            // The same sheet is used for all the pages, so each picture also shows the tree with
            // another page selected.
            sheet.SetActivePage(page);
            QTest::qWait(10);
            image = sheet.grab().toImage();
            QVERIFY(HasContent(image));
            Save(image, name);
        }
    }

    // The reply, PGP, URL and other-settings pages with sample settings, each in a tree sheet
    // captioned as the settings sheet is.
    void settingsPages() {
        auto store = std::make_shared<CMemorySettingsStore>();
        // These pages are made without a store, so the samples go into the default one. It has to
        // be in place before OpenProductKey() is called without an argument.
        SetDefaultSettingsStore(store);
        {
            CSettingsRootKey root = OpenProductKey();
            WriteSetting(root, kPGPtrayCheck, 1);
            WriteSetting(root, kPGPtrayPath, "/usr/local/bin/pgptray");
            WriteSetting(root, kReserveTempPath, 1);
            WriteSetting(root, kTempPath, Sjis(u"/home/yamada/メール/一時"_s));
            CSettingsKey urls = root.CreateSubKey(kUrlKey.name);
            const char16_t* rows[][2] = {{u"会社のﾎｰﾑﾍﾟｰｼﾞ", u"https://example.co.jp/"},
                                         {u"製品案内", u"https://example.co.jp/products/"},
                                         {u"地図", u"https://example.co.jp/map.html"}};
            // The index gives each row its key name, so the rows keep the order of the table.
            for (size_t i = 0; i < std::size(rows); ++i) {
                CSettingsKey row = urls.CreateSubKey(EntryKeyName(kUrlKey, i));
                WriteSetting(row, kUrlEntryTitle, Sjis(QString::fromUtf16(rows[i][0])));
                WriteSetting(row, kUrlEntryUrl, Sjis(QString::fromUtf16(rows[i][1])));
            }
        }
        CFakeUserPrompts prompts;
        // The page lambdas hold the prompts and this dialog by reference, so both are declared
        // before the sheet and outlive it.
        CUrlEntryDialog entry(prompts);
        CTreeSheet sheet(
            CTreeSheet::Options{u"Tessoraの設定"_s, u"ｶﾃｺﾞﾘ"_s, 116, true, 0, Qt::AlignCenter});
        // Here the lambda makes the page with new and hands it to the sheet, unlike
        // CSourcePagesSheet, whose pages are members. The value -1 puts all four at the top level.
        sheet.AddPage({CPGPPage::TreeText(), CPGPPage::Caption(), -1, false,
                       [&] { return new CPGPPage(prompts); }});
        sheet.AddPage({CReplyPage::TreeText(), CReplyPage::Caption(), -1, false,
                       [&] { return new CReplyPage(prompts); }});
        sheet.AddPage({CURLPage::TreeText(), CURLPage::Caption(), -1, false,
                       [&] { return new CURLPage(prompts, entry); }});
        sheet.AddPage({CEtcPage::TreeText(), CEtcPage::Caption(), -1, false,
                       [&] { return new CEtcPage(prompts); }});
        sheet.OnInitDialog();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QString names[] = {u"settings-pgp.png"_s, u"settings-reply.png"_s,
                                 u"settings-url.png"_s, u"settings-other.png"_s};
        // The file names are matched to the pages by position. A page added above needs a name in
        // the same place, or names[i] would read past the end of the array.
        for (int i = 0; i < sheet.PageCount(); ++i) {
            sheet.SetActivePage(i);
            QCOMPARE(sheet.ActivePage(), i);
            QTest::qWait(50);
            const QImage image = sheet.grab().toImage();
            QVERIFY(HasContent(image));
            Save(image, names[i]);
        }
        QVERIFY(prompts.m_errors.empty());
        // The sheet is closed before the default store is taken away, so that its pages are no
        // longer in use when there is none. The next test then starts without these samples.
        sheet.reject();
        SetDefaultSettingsStore(nullptr);
    }

    void sourcePages() {
        testing::FakeServices fakes;
        // The mailbox exists only in the fake file system: a folder with two account folders in
        // it, each with an Account.ini that gives the title to show.
        for (const char* folder :
             {"/home/user/AlMail/Mailbox", "/home/user/AlMail/Mailbox/Account1",
              "/home/user/AlMail/Mailbox/Account2"})
            fakes.files.memoryFolders.insert(folder);
        fakes.files.memoryFiles["/home/user/AlMail/Mailbox/Account1/Account.ini"] =
            "[Property]\r\nTitle=" + Sjis(u"会社"_s) + "\r\n";
        // The title is added as Shift_JIS bytes, and the lines end in CR LF.
        fakes.files.memoryFiles["/home/user/AlMail/Mailbox/Account2/Account.ini"] =
            "[Property]\r\nTitle=" + Sjis(u"自宅"_s) + "\r\n";
        auto mailer = CreateMailer(MAILER_ALMAIL32, fakes.Bundle());
        mailer->m_strAddressPath = "/home/user/AlMail/Mailbox";
        mailer->m_strSigPath = "/home/user/AlMail/Mailbox";
        // The account is named by its folder, not its title: Account2 is the one titled 自宅.
        mailer->m_strAddressAccount = "Account2";
        mailer->m_nAddressType = 1;
        mailer->m_nSignatureType = 0;

        CFakeUserPrompts prompts;
        CNoFolderChooser chooser;
        // The chooser, the editors and the prompts are passed to the pages when the sheet is
        // built, so all three are declared before it.
        CSourceEditors editors(prompts);
        CSourcePagesSheet sheet(chooser, editors, prompts);
        // The pages get the mailer after its paths, account and types are set, since they take
        // what they show from it. The mailer is declared before the sheet and outlives it.
        sheet.m_address.OnMailerChange(mailer.get());
        sheet.m_signature.OnMailerChange(mailer.get());
        sheet.resize(560, 300);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        for (const auto& [page, name] : {std::pair{1, u"settings-address-page.png"_s},
                                         {2, u"settings-signature-page.png"_s}}) {
            sheet.SetActivePage(page);
            QTest::qWait(50);
            const QImage image = sheet.grab().toImage();
            QVERIFY(HasContent(image));
            Save(image, name);
        }
    }
};

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
