#include "ui/settings_ui/source_page_services.h"

#include "ui/dialogs/address_book_dlg.h"
#include "ui/editor/user_prompts.h"

namespace tessora {

void CPlaceholderSourceEditors::EditAddressBook(QWidget* parent, CMailer* mailer) {
    CAddressBookDlg dialog(m_prompts, parent);
    dialog.m_pMailer = mailer;
    dialog.DoModal();
}

void CPlaceholderSourceEditors::EditSignatures(QWidget*) {
    m_prompts.ShowInfo(QStringLiteral(u"署名の編集画面はまだありません。今後の版で追加されます。"));
}

}  // namespace tessora
