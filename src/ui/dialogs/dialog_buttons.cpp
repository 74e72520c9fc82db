/*
 * Builds the dialogs' common buttons as children of the dialog that shows them, with OK and Cancel
 * already wired and Apply left for its caller to connect.
 */
#include "ui/dialogs/dialog_buttons.h"

#include <QDialog>
#include <QPushButton>

namespace tessora {

OkCancelButtons MakeOkCancelButtons(QDialog& dialog) {
    OkCancelButtons buttons;
    buttons.pOk = new QPushButton(QStringLiteral("OK"), &dialog);
    buttons.pOk->setObjectName(QStringLiteral("1"));
    buttons.pOk->setDefault(true);
    buttons.pCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &dialog);
    buttons.pCancel->setObjectName(QStringLiteral("2"));
    // The slot is virtual, so a dialog that overrides accept, as CRichFontDialog does, gets to
    // check its fields before it closes.
    QObject::connect(buttons.pOk, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.pCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

QPushButton* MakeApplyButton(QDialog& dialog) {
    auto* apply = new QPushButton(QStringLiteral("適用(&A)"), &dialog);
    apply->setObjectName(QStringLiteral("12321"));
    apply->setEnabled(false);
    return apply;
}

}  // namespace tessora
