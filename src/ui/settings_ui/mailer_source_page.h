#pragma once
/// CMailerSourcePage: what the address-book and signature pages of the settings share. Each
/// chooses where one kind of data comes from: the editor's own store (source 0, edited with
/// the editor behind the edit button) or the mailer's files (source 1), found through a mailbox
/// folder and, for Al-Mail32, an account. The page edits fields of the working adapter handed
/// to it by OnMailerChange and never writes the settings store itself.
///
/// The account: the list shows account titles; the page keeps the chosen account's folder
/// name ("Account2"), which is what the Al-Mail32 fill preselects by, and writes it into the
/// adapter's account field on apply and when the working adapter changes. With the list hidden
/// or empty the adapter's account is left as it was.

#include <QString>

#include <string>

#include "core/mailers/account_list.h"
#include "core/types.h"
#include "ui/dialogs/tree_sheet.h"
#include "ui/settings_ui/sheet_mailer_user.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessora {

class CMailer;
class IFolderChooser;
class ISourceEditors;
class IUserPrompts;

class CMailerSourcePage : public CTreeSheetPage, public ISheetMailerUser {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDC_MAILBOX_LABEL = 1039,
        IDC_MAILBOX = 1040,
        IDC_BROWSE = 1041,
        IDC_ACCOUNT = 1042,
        IDC_ACCOUNT_LABEL = 1058,
    };

    /// Which adapter fields a page edits and how it differs from its twin.
    struct Fields {
        std::string CMailer::*path;
        std::string CMailer::*account;
        DWORD CMailer::*type;
        void (CMailer::*fill)(AccountList&, const std::string&);
        int nDialogId;
        int nOwnRadioId;
        int nMailerRadioId;
        int nEditId;
        QString strOwnText;
        QString strMailerText;
        QString strEditText;
        /// Whether a click on a radio button writes the source into the adapter at once (the
        /// address-book page) or only on apply (the signature page).
        bool bSourceAtOnce;
    };

    CMailerSourcePage(Fields fields, IFolderChooser& chooser, IUserPrompts& prompts,
                      QWidget* parent = nullptr);
    ~CMailerSourcePage() override;

    /// The working adapter changed (null is allowed and shows no adapter's data). Before the
    /// page is built it is only recorded; afterwards the folder and account typed so far go
    /// into the adapter being left, and the page shows the new one's.
    void OnMailerChange(CMailer* mailer);
    /// The settings sheet's hand-over of the working adapter: OnMailerChange.
    void SetMailer(CMailer* mailer) override { OnMailerChange(mailer); }
    CMailer* Mailer() const { return m_pMailer; }

    void OnInitDialog() override;
    /// Writes the mailbox folder, the source and the chosen account into the adapter. Refuses
    /// (with a message, the page staying open) a folder name Shift_JIS cannot spell.
    bool OnApply() override;

    /// Shows, hides and enables the controls for the adapter's kind and the chosen source,
    /// refills the account list from the adapter's mailbox field and shows the members.
    void UpdateControls();

    QRadioButton* OwnRadio() const { return m_pOwn; }
    QRadioButton* MailerRadio() const { return m_pMailerFiles; }
    QPushButton* EditButton() const { return m_pEdit; }
    QLabel* MailboxLabel() const { return m_pMailboxLabel; }
    QLineEdit* MailboxEdit() const { return m_pMailbox; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QLabel* AccountLabel() const { return m_pAccountLabel; }
    QComboBox* AccountCombo() const { return m_pAccount; }

  protected:
    /// The edit button: runs the editor of the own store.
    virtual void OnEdit() = 0;

  private:
    void LoadFromMailer();
    void ReadControls();
    void WriteControls();
    void OnSourceClicked();
    void OnAccountOpening();
    void OnBrowse();
    /// The entry the account list shows; null while the list is hidden or empty.
    const AccountEntry* ShownAccount() const;
    /// The adapter's account field gets the chosen account's folder, when one is chosen.
    void StoreAccount(CMailer& mailer) const;

    Fields m_fields;
    IFolderChooser& m_chooser;
    IUserPrompts& m_prompts;
    CMailer* m_pMailer = nullptr;

    QString m_strMailboxLabel;
    QString m_strMailboxFolder;
    std::string m_strAccountFolder;  // the chosen account's folder name
    int m_nSource = -1;
    AccountList m_accounts;

    QButtonGroup* m_pGroup = nullptr;
    QRadioButton* m_pOwn = nullptr;
    QRadioButton* m_pMailerFiles = nullptr;
    QPushButton* m_pEdit = nullptr;
    QLabel* m_pMailboxLabel = nullptr;
    QLineEdit* m_pMailbox = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLabel* m_pAccountLabel = nullptr;
    QComboBox* m_pAccount = nullptr;
};

}  // namespace tessora
