// The fillers taken from the current mailer: the own address book through the general
// mailer's adapter into the address menu and the selection dialog's tree; without an adapter
// or without a book they report no book.
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "core/mailers/address_menu.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/editor/address_sources.h"
#include "ui/editor/body_context_menu.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// Passed to Replace() in both tests to give the holder its adapter; until then the holder has
// none.
constexpr DWORD kGeneralMailer = 100;

// An own book: address A, group G holding address B.
void WriteBook(ISettingsStore& store) {
    CSettingsRootKey root(store, "Vask", "Tessora");
    // Entries are subkeys numbered from Address0. A group is such an entry with Type "group", no
    // Address value and its own subkeys, whose numbering starts again at Address0.
    CSettingsKey book = root.CreateSubKey("AddressBook");
    CSettingsKey a = book.CreateSubKey("Address0");
    a.SetString("Title", "A");
    a.SetString("Type", "address");
    a.SetString("Address", "a@example.jp");
    CSettingsKey g = book.CreateSubKey("Address1");
    g.SetString("Title", "G");
    g.SetString("Type", "group");
    CSettingsKey b = g.CreateSubKey("Address0");
    b.SetString("Title", "B");
    b.SetString("Type", "address");
    b.SetString("Address", "b@example.jp");
}

}  // namespace

// Both fillers are made from one holder, so each test checks the menu and the dialog against the
// same mailer and store.
class AddressSourcesTest : public QObject {
    Q_OBJECT
  private slots:
    void noAdapterOrNoBookMeansNoBook() {
        CMemorySettingsStore store;
        MailerServices services;
        // The services keep a plain pointer, so the store is declared first and is destroyed after
        // the holder.
        services.settings = &store;
        CMailerHolder holder(services);
        std::vector<std::string> texts;
        auto menu = BuildBodyContextMenu(AddressMenuFillerFor(holder), {}, {}, texts);
        QCOMPARE(menu->actions().first()->text(), u"URLを挿入"_s);  // no address submenu

        // Now there is an adapter, but the store is still empty, so the result must be the same as
        // without one.
        QVERIFY(holder.Replace(kGeneralMailer));
        menu = BuildBodyContextMenu(AddressMenuFillerFor(holder), {}, {}, texts);
        QCOMPARE(menu->actions().first()->text(), u"URLを挿入"_s);
        CAddressSelectDlg dlg(AddressTreeFillerFor(holder));
        // The tree filler reports no book, and OnInitDialog passes that on as false.
        QVERIFY(!dlg.OnInitDialog());
    }

    void ownBookFillsMenuAndTree() {
        CMemorySettingsStore store;
        WriteBook(store);
        MailerServices services;
        services.settings = &store;
        CMailerHolder holder(services);
        QVERIFY(holder.Replace(kGeneralMailer));

        std::vector<std::string> texts;
        auto menu = BuildBodyContextMenu(AddressMenuFillerFor(holder), {}, {}, texts);
        // With a book the address submenu comes first, where the URL submenu stood in the test
        // above.
        QMenu* addresses = menu->actions().first()->menu();
        QVERIFY(addresses != nullptr);
        QCOMPARE(addresses->title(), u"ｱﾄﾞﾚｽ帳から挿入"_s);
        // IDs count up from 10000 in step with the list: 10000 is index 0, address A, and B inside
        // the group is index 1.
        QCOMPARE(addresses->actions().first()->data().toInt(), 10000);
        QCOMPARE(texts, (std::vector<std::string>{"a@example.jp", "b@example.jp"}));

        CAddressSelectDlg dlg(AddressTreeFillerFor(holder));
        QVERIFY(dlg.OnInitDialog());
        QTreeWidgetItem* root = dlg.Tree()->topLevelItem(0);
        QCOMPARE(root->text(0), u"ｱﾄﾞﾚｽ帳"_s);
        QCOMPARE(root->childCount(), 2);
        // Child 1 of the root is G, and its first child is B.
        QCOMPARE(root->child(1)->child(0)->data(0, kAddressRole).toString(), u"b@example.jp"_s);
    }
};

QTEST_MAIN(AddressSourcesTest)
#include "address_sources_test.moc"
