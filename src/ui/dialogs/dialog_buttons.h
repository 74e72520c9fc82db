#pragma once
/// The OK, Cancel and Apply buttons of the editor's dialogs.

class QDialog;
class QPushButton;

namespace tessora {

struct OkCancelButtons {
    QPushButton* pOk = nullptr;
    QPushButton* pCancel = nullptr;
};

/// Creates "OK" (control 1, the default button, accepts) and "ｷｬﾝｾﾙ" (control 2, rejects) as
/// children of `dialog`; the caller places them in its layout. Escape rejects as in every
/// QDialog.
OkCancelButtons MakeOkCancelButtons(QDialog& dialog);

/// Creates "適用(&A)" (control 12321, Alt+A) as a child of `dialog`, disabled until the dialog
/// enables it; the caller connects it and places it after Cancel.
QPushButton* MakeApplyButton(QDialog& dialog);

}  // namespace tessora
