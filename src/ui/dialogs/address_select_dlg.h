#pragma once
/// CAddressSelectDlg: builds an address field (To, Cc or Bcc) from the address book. The
/// field's text opens as a list of addresses; entries are added from the tree and removed from
/// the list; OK gives the list back joined with ",".

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

#include "ui/text/message_codec.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessora {

/// Fills the (empty) tree with the address book: one root item, groups and addresses below it,
/// made with AddAddressTreeItem. Returns false when no address book can be read.
using AddressTreeFiller = std::function<bool(QTreeWidget& tree)>;

class CAddressSelectDlg : public QDialog {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 124,
        IDC_TREE = 1031,
        IDC_ADD = 1033,
        IDC_REMOVE = 1035,
        IDC_SELECTED = 1037,
        IDC_LIST = 1038,
    };

    /// `fill` is called once, when the dialog opens.
    explicit CAddressSelectDlg(AddressTreeFiller fill, QWidget* parent = nullptr);
    ~CAddressSelectDlg() override;

    /// In: the field's text (in m_codec's encoding). Out, after OK: the list entries joined
    /// with ",". Unchanged after Cancel.
    std::string m_strAddress;
    /// The encoding of m_strAddress: the message's (Shift_JIS unless set).
    CMessageCodec m_codec;
    /// The address of the tree item being selected; empty for the root and for groups.
    QString m_strSelected;

    /// Fills the tree and the list. Returns false, and leaves the list empty, when the filler
    /// reports no address book: exec() then returns Rejected at once without showing the
    /// dialog. Runs only once; exec() calls it when it has not run yet.
    bool OnInitDialog();

    /// Runs the dialog modally; Rejected at once when there is no address book.
    int exec() override;

    /// Takes the list into m_strAddress, then closes with Accepted.
    void accept() override;

    QTreeWidget* Tree() const { return m_pTree; }
    QListWidget* List() const { return m_pList; }

  private:
    void OnTreeSelectionChanging(QTreeWidgetItem* item);
    void OnItemToggled(QTreeWidgetItem* item, bool expanded);
    void OnTreeDoubleClick(QTreeWidgetItem* item);
    void OnAdd();
    void OnRemove();
    void OnListSelectionChanged();

    AddressTreeFiller m_fill;
    bool m_bInitDone = false;
    bool m_bHasBook = false;
    QTreeWidget* m_pTree = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QLabel* m_pSelected = nullptr;
};

}  // namespace tessora
