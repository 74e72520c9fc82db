/*
 * Runs the address book and signature editors as modal dialogs over the calling page.
 */
#include "ui/settings_ui/source_page_services.h"

#include <memory>

#include "core/settings/settings_store.h"
#include "ui/dialogs/address_book_dlg.h"
#include "ui/dialogs/signature_dlg.h"
#include "ui/editor/user_prompts.h"

namespace tessora {

void CSourceEditors::EditAddressBook(QWidget* parent, CMailer* mailer) {
    CAddressBookDlg dialog(m_prompts, parent);
    dialog.m_pMailer = mailer;
    dialog.DoModal();
}

void CSourceEditors::EditSignatures(QWidget* parent) {
    const std::shared_ptr<ISettingsStore> store = GetDefaultSettingsStore();
    // The dialog takes the store by reference, so a null store has to end here.
    if (store == nullptr) {
        m_prompts.ShowError(QStringLiteral(u"署名を読み込めませんでした。"));
        return;
    }
    CSignatureDlg dialog(m_prompts, *store, parent);
    // The flag is never reset: cancelling a later run keeps an earlier store on record.
    if (dialog.DoModal() == QDialog::Accepted)
        m_bSignaturesStored = true;
}

}  // namespace tessora
