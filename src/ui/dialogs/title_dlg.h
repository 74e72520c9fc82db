#pragma once
/// CTitleDlg: asks for the title of a signature entry. It refuses "(無し)", which the signature
/// selectors use for "no signature", and any title already in the caller's list (letter case
/// ignored), except the entry's own title. Titles are stored as Shift_JIS, so a title the codec
/// cannot spell is refused too.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;

namespace tessora {

class IUserPrompts;

class CTitleDlg : public QDialog {
    Q_OBJECT
  public:
    /// `prompts` shows the refusals and runs the dialog; it must outlive this object.
    explicit CTitleDlg(IUserPrompts& prompts, QWidget* parent = nullptr);

    /// The title: shown when the dialog opens, the accepted text after OK.
    QString m_strTitle;
    /// The titles in use, as the item texts of this list (not owned; may be null).
    const QListWidget* m_pList = nullptr;
    /// The list index of the entry being renamed; -1 when a new entry is being added.
    int m_nIndex = -1;

    /// Shows m_strTitle in the field and runs the dialog through the prompts; QDialog::Accepted
    /// or Rejected.
    int DoModal();

    QLineEdit* TitleEdit() const { return m_pTitle; }

    /// OK: checks the typed title; closes only when it is allowed.
    void accept() override;

  private:
    IUserPrompts& m_prompts;
    QLineEdit* m_pTitle = nullptr;
};

}  // namespace tessora
