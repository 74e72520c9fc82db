/*
 * Each call builds a fresh CUrlDlg on the stack, seeds it with the caller's texts and copies them
 * back only after acceptance.
 */
#include "ui/dialogs/url_entry_dialog.h"

#include <QDialog>

#include "ui/dialogs/url_dlg.h"

namespace tessora {

bool CUrlEntryDialog::EditUrl(QWidget* parent, QString& title, QString& url) {
    CUrlDlg dialog(m_prompts, parent);
    dialog.m_strTitle = title;
    dialog.m_strURL = url;
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    title = dialog.m_strTitle;
    url = dialog.m_strURL;
    return true;
}

}  // namespace tessora
