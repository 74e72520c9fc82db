#pragma once
/// CUrlDlg: asks for a registered URL's title and address. Either may be empty; text the store's
/// Shift_JIS cannot spell is refused with a message and the dialog stays open.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace tessora {

class IUserPrompts;

class CUrlDlg : public QDialog {
    Q_OBJECT
  public:
    /// `prompts` shows refusals and runs the dialog; it must outlive this object.
    explicit CUrlDlg(IUserPrompts& prompts, QWidget* parent = nullptr);

    /// Shown when the dialog opens (empty for a new entry); the accepted texts after OK.
    QString m_strTitle;
    QString m_strURL;

    /// Shows the members in the fields and runs the dialog through the prompts;
    /// QDialog::Accepted or Rejected.
    int DoModal();

    QLineEdit* TitleEdit() const { return m_pTitle; }
    QLineEdit* UrlEdit() const { return m_pUrl; }

    void accept() override;

  private:
    IUserPrompts& m_prompts;
    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pUrl = nullptr;
};

}  // namespace tessora
