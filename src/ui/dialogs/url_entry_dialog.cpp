#include "ui/dialogs/url_entry_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/editor/user_prompts.h"

namespace tessora {

bool CUrlEntryPlaceholder::EditUrl(QWidget* parent, QString&, QString&) {
    QDialog dialog(parent);
    // The number the URL entry dialog will have, so callers and tests see the same dialog.
    dialog.setObjectName(QStringLiteral("140"));
    dialog.setWindowTitle(QStringLiteral("URL"));
    auto* text = new QLabel(QStringLiteral("URLの入力ﾀﾞｲｱﾛｸﾞはまだ用意されていません。"), &dialog);
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    m_prompts.RunModal(dialog);
    return false;
}

}  // namespace tessora
