#pragma once
/// The OK and Cancel buttons of the editor's dialogs.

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

}  // namespace tessora
