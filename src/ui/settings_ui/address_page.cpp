/*
 * Sets up the common mailer source page for addresses: the constructor hands the base class the
 * CMailer members, control IDs and texts to use, and OnEdit opens the editor.
 */
#include "ui/settings_ui/address_page.h"

#include "core/mailers/mailer.h"
#include "ui/settings_ui/source_page_services.h"

namespace tessora {

// Fields is filled by position, so the order of the entries matters; only `editors` is kept here,
// for OnEdit.
CAdrBookPage::CAdrBookPage(IFolderChooser& chooser, ISourceEditors& editors, IUserPrompts& prompts,
                           QWidget* parent)
    : CMailerSourcePage(
          Fields{
              &CMailer::m_strAddressPath,
              &CMailer::m_strAddressAccount,
              &CMailer::m_nAddressType,
              &CMailer::FillAddressAccountList,
              IDD_ADDRESS_PAGE,
              IDC_OWN_ADDRESS_BOOK,
              IDC_MAILER_ADDRESS_BOOK,
              IDC_EDIT_ADDRESS_BOOK,
              QStringLiteral(u"Tessoraのｱﾄﾞﾚｽ帳を使用する"),
              QStringLiteral(u"ﾒｰﾗｰのｱﾄﾞﾚｽ帳を使用する"),
              QStringLiteral(u"ｱﾄﾞﾚｽ帳の編集"),
              true,
          },
          chooser, prompts, parent),
      m_editors(editors) {}

void CAdrBookPage::OnEdit() {
    m_editors.EditAddressBook(this, Mailer());
}

}  // namespace tessora
