#include "ui/settings_ui/source_page_services.h"

#include <memory>

#include "core/settings/settings_store.h"
#include "ui/dialogs/signature_dlg.h"
#include "ui/editor/user_prompts.h"

namespace tessora {

void CPlaceholderSourceEditors::EditAddressBook(QWidget*, CMailer*) {
    m_prompts.ShowInfo(
        QStringLiteral(u"ｱﾄﾞﾚｽ帳の編集画面はまだありません。今後の版で追加されます。"));
}

void CPlaceholderSourceEditors::EditSignatures(QWidget* parent) {
    const std::shared_ptr<ISettingsStore> store = GetDefaultSettingsStore();
    if (store == nullptr) {
        m_prompts.ShowError(QStringLiteral(u"署名を読み込めませんでした。"));
        return;
    }
    CSignatureDlg dialog(m_prompts, *store, parent);
    if (dialog.DoModal() == QDialog::Accepted)
        m_bSignaturesStored = true;
}

}  // namespace tessora
