#pragma once
/// CAddressBookDlg: edits the editor's own address book (the AddressBook key of the settings
/// store). The book is shown as a tree below the root "ｱﾄﾞﾚｽ帳"; entries are added, renamed
/// (the tree follows the title field while typing), given their addresses one per line, and
/// removed after a confirmation. OK writes the whole book as one unit of work: either the new
/// book is stored or the old one stays complete, and on failure the dialog stays open with
/// the edits. Cancel writes nothing.
///
/// Each address item keeps its addresses in the stored form (one text, comma-separated) as
/// item data; the field shows them one per line. The edits of an entry are taken into its item
/// whenever the selection leaves it.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessora {

class AddressTree;
class CMailer;
class IUserPrompts;
class ISettingsStore;

class CAddressBookDlg : public QDialog {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 144,
        IDC_ADD_ADDRESS = 3,
        IDC_ADD_GROUP = 4,
        IDC_DELETE = 8,
        IDC_TREE = 1031,
        IDC_ADDRESS = 1037,
        IDC_ADDRESS_LABEL = 1039,
        IDC_TITLE = 1051,
    };

    /// `prompts` asks the confirmations, shows failures and runs the dialog; it must outlive
    /// this object.
    explicit CAddressBookDlg(IUserPrompts& prompts, QWidget* parent = nullptr);
    ~CAddressBookDlg() override;

    /// The adapter the settings are working on, set before the dialog runs (not owned; may be
    /// null). The book is read from and written to its settings store; without an adapter, or
    /// when it has none, the default store.
    CMailer* m_pMailer = nullptr;
    /// The title field's text and the address field's text (one address per line, as the
    /// field holds it), taken from the fields by CommitItem.
    QString m_strTitle;
    QString m_strAddressText;

    /// Reads the book into the tree and selects the root. Runs once; DoModal calls it when it
    /// has not run yet. A book that cannot be read is told and shown empty.
    void OnInitDialog();
    /// Runs the dialog modally through the prompts (object name "144"); Accepted only when the
    /// book was stored.
    int DoModal();

    /// Takes the selected entry's edits, checks that every text can be stored as Shift_JIS and
    /// writes the book. Closes only when it was stored.
    void accept() override;

    QTreeWidget* Tree() const { return m_pTree; }
    QLineEdit* TitleEdit() const { return m_pTitle; }
    QPlainTextEdit* AddressEdit() const { return m_pAddress; }
    QLabel* AddressLabel() const { return m_pAddressLabel; }
    QPushButton* AddAddressButton() const { return m_pAddAddress; }
    QPushButton* AddGroupButton() const { return m_pAddGroup; }
    QPushButton* DeleteButton() const { return m_pDelete; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class NewEntry { Address, Group };

    ISettingsStore* Store() const;
    /// Takes the fields into `item`: its title and, for an address entry, its addresses in the
    /// stored form. Null does nothing.
    void CommitItem(QTreeWidgetItem* item);
    void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnTitleEdited(const QString& text);
    void OnAdd(NewEntry kind);
    void OnDelete();
    /// The first entry with a text Shift_JIS cannot hold: told, selected, its field focused.
    /// False when there is one.
    bool CheckStorable();
    void BuildModel(AddressTree& model) const;

    IUserPrompts& m_prompts;
    bool m_bInitDone = false;
    QTreeWidget* m_pTree = nullptr;
    QLineEdit* m_pTitle = nullptr;
    QLabel* m_pAddressLabel = nullptr;
    QPlainTextEdit* m_pAddress = nullptr;
    QPushButton* m_pAddAddress = nullptr;
    QPushButton* m_pAddGroup = nullptr;
    QPushButton* m_pDelete = nullptr;
};

}  // namespace tessora
