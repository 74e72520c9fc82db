#pragma once
/// CSignatureDlg: the editor of the editor's own signatures ("署名編集"), opened from the
/// signature page. It loads every entry of the store's Signature key when it runs, keeps all
/// edits in memory (the list of titles, the text of the current entry in the edit field), and
/// on OK replaces the whole Signature key with the list as shown, renumbered Sig0..Sig(n-1),
/// as one unit of work. A store that refuses the list leaves the old list complete: the user
/// is told and the dialog stays open with the edits. Cancel stores nothing.
///
/// The text typed for an entry stays with it when another entry is selected, an entry is
/// added, or OK is pressed. Text that Shift_JIS cannot hold is refused (named to the user)
/// before it leaves the edit field, so nothing typed is silently changed. The edit field is
/// disabled while there is no current entry, so nothing can be typed that would belong to no
/// entry.

#include <QDialog>
#include <QString>

#include "core/mailers/own_signature_list.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessora {

class ISettingsStore;
class IUserPrompts;

class CSignatureDlg : public QDialog {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 145,
        IDC_TEXT = 1003,
        IDC_ADD = 1033,
        IDC_DELETE = 1035,
        IDC_CHANGE = 1050,
        IDC_LIST = 1065,
    };

    /// `prompts` runs this dialog and the title dialog and tells about failures; `store` holds
    /// the signatures. Both must outlive the dialog.
    CSignatureDlg(IUserPrompts& prompts, ISettingsStore& store, QWidget* parent = nullptr);

    /// Loads the list from the store (the first entry current) and runs the dialog through the
    /// prompts: QDialog::Accepted once the list is stored, Rejected for Cancel. When the store
    /// cannot be read at all the user is told and the dialog does not open (Rejected), so an
    /// unreadable list is never replaced by an empty one.
    int DoModal();

    /// "追加": asks for a new title (CTitleDlg) and appends an entry with an empty text. The
    /// current entry stays current; only in an empty list does the new entry become current.
    void OnAdd();
    /// "変更", F2 or a double click: asks for a new title of the current entry; its text and
    /// its place in the list stay.
    void OnChange();
    /// "削除" or the Delete key: removes the current entry without asking; the entry that
    /// takes its place (or the new last one) becomes current.
    void OnDelete();
    /// OK: keeps the field's text with the current entry and stores the list; closes only
    /// when the list is stored.
    void accept() override;

    /// The list as edited so far (the field's unsaved text not included).
    const COwnSignatureList& Signatures() const { return m_list; }

    QListWidget* TitleList() const { return m_pList; }
    QPlainTextEdit* TextEdit() const { return m_pText; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* ChangeButton() const { return m_pChange; }
    QPushButton* DeleteButton() const { return m_pDelete; }

  private:
    /// The field's text into the current entry when it was edited. FALSE (the user told which
    /// characters, the text left in the field) when Shift_JIS cannot hold some of it.
    bool TakeText();
    /// Selects the current entry in the list, shows its text and sets the controls' states.
    void ShowCurrent();
    /// Puts the list's row back on the current entry, the field untouched.
    void ShowCurrentRowOnly();
    void OnCurrentRowChanged(int row);

    IUserPrompts& m_prompts;
    ISettingsStore& m_store;
    COwnSignatureList m_list;
    QListWidget* m_pList = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pChange = nullptr;
    QPushButton* m_pDelete = nullptr;
    bool m_bShowing = false;  // the dialog itself is changing the list's row or the field
};

}  // namespace tessora
