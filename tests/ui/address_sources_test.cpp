// The fillers taken from the current mailer: without an adapter or without a book they
// report no book, so the menus leave out their address items and the dialog cancels.
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "core/mailers/address_menu.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/editor/address_sources.h"
#include "ui/editor/body_context_menu.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

constexpr DWORD kGeneralMailer = 100;

}  // namespace

class AddressSourcesTest : public QObject {
    Q_OBJECT
  private slots:
    void noAdapterOrNoBookMeansNoBook() {
        CMemorySettingsStore store;
        MailerServices services;
        services.settings = &store;
        CMailerHolder holder(services);
        std::vector<std::string> texts;
        auto menu = BuildBodyContextMenu(AddressMenuFillerFor(holder), {}, {}, texts);
        QCOMPARE(menu->actions().first()->text(), u"URLを挿入"_s);  // no address submenu

        QVERIFY(holder.Replace(kGeneralMailer));
        menu = BuildBodyContextMenu(AddressMenuFillerFor(holder), {}, {}, texts);
        QCOMPARE(menu->actions().first()->text(), u"URLを挿入"_s);
        CAddressSelectDlg dlg(AddressTreeFillerFor(holder));
        QVERIFY(!dlg.OnInitDialog());
    }
};

QTEST_MAIN(AddressSourcesTest)
#include "address_sources_test.moc"
