#include "ui/settings_ui/source_page_services.h"

#include "ui/editor/user_prompts.h"

namespace tessora {

void CPlaceholderSourceEditors::EditAddressBook(QWidget*, CMailer*) {
    m_prompts.ShowInfo(
        QStringLiteral(u"ｱﾄﾞﾚｽ帳の編集画面はまだありません。今後の版で追加されます。"));
}

void CPlaceholderSourceEditors::EditSignatures(QWidget*) {
    m_prompts.ShowInfo(QStringLiteral(u"署名の編集画面はまだありません。今後の版で追加されます。"));
}

}  // namespace tessora
