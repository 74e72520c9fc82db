/*
 * Lets the user assemble a comma-separated address field from a tree of known addresses. The
 * caller sets m_codec and m_strAddress first; OnInitDialog then fills the tree through the filler
 * and splits the decoded text into list rows. Selecting a tree item puts its address into
 * m_strSelected, from which OnAdd appends a row, and OnRemove deletes the selected rows. Only
 * accept() writes m_strAddress, so leaving the dialog another way keeps the caller's text.
 */
#include "ui/dialogs/address_select_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "ui/dialogs/address_list.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/images/tree_images.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

QString Id(int id) {
    return QString::number(id);
}

}  // namespace

CAddressSelectDlg::CAddressSelectDlg(AddressTreeFiller fill, QWidget* parent)
    : QDialog(parent), m_fill(std::move(fill)) {
    setWindowTitle(QStringLiteral("ｱﾄﾞﾚｽ選択"));
    setObjectName(Id(IDD));

    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(Id(IDC_TREE));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setItemsExpandable(true);
    // OnTreeDoubleClick toggles groups itself; with the built-in expansion also on, one double
    // click would open a group and close it again.
    m_pTree->setExpandsOnDoubleClick(false);

    m_pAdd = new QPushButton(QStringLiteral("追加→"), this);
    m_pAdd->setObjectName(Id(IDC_ADD));
    m_pAdd->setEnabled(false);
    m_pRemove = new QPushButton(QStringLiteral("←削除"), this);
    m_pRemove->setObjectName(Id(IDC_REMOVE));
    m_pRemove->setEnabled(false);

    m_pList = new QListWidget(this);
    m_pList->setObjectName(Id(IDC_LIST));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows stay in the order they were added, which is the order accept() joins them in.
    m_pList->setSortingEnabled(false);

    m_pSelected = new QLabel(QStringLiteral("Static"), this);
    m_pSelected->setObjectName(Id(IDC_SELECTED));
    // An address such as "Name <a@b>" could otherwise be taken for rich text and lose the part in
    // angle brackets.
    m_pSelected->setTextFormat(Qt::PlainText);

    const auto [ok, cancel] = MakeOkCancelButtons(*this);

    // Tree | buttons | list, in the proportions of the 302 x 175 unit design.
    auto* treeLabel = new QLabel(QStringLiteral("登録ｱﾄﾞﾚｽ"), this);
    treeLabel->setBuddy(m_pTree);
    auto* listLabel = new QLabel(QStringLiteral("送信ｱﾄﾞﾚｽ"), this);
    listLabel->setBuddy(m_pList);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pRemove);
    buttons->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(treeLabel, 0, 0);
    grid->addWidget(m_pTree, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(listLabel, 0, 2);
    grid->addWidget(m_pList, 1, 2);
    grid->setColumnStretch(0, 120);
    grid->setColumnStretch(2, 120);
    grid->setRowStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pSelected, 1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(bottom);

    m_pTree->setMinimumWidth(DialogUnits(*this, 120, 0).width());
    m_pList->setMinimumWidth(DialogUnits(*this, 120, 0).width());
    resize(DialogUnits(*this, 302, 175));

    connect(
        m_pTree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelectionChanging(current); });
    connect(m_pTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemToggled(item, true); });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnItemToggled(item, false); });
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnTreeDoubleClick(item); });
    connect(m_pAdd, &QPushButton::clicked, this, &CAddressSelectDlg::OnAdd);
    connect(m_pRemove, &QPushButton::clicked, this, &CAddressSelectDlg::OnRemove);
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            &CAddressSelectDlg::OnListSelectionChanged);
    // The Delete key removes the selected entries, as "←削除" does.
    auto* removeKey = new QShortcut(QKeySequence::Delete, m_pList);
    // The key works only while the list itself has the focus, so pressing Delete in the tree
    // removes nothing.
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, &CAddressSelectDlg::OnRemove);
}

CAddressSelectDlg::~CAddressSelectDlg() = default;

bool CAddressSelectDlg::OnInitDialog() {
    if (m_bInitDone) {
        return m_bHasBook;
    }
    // Set before the filling, so a second call returns the first result and neither fills the tree
    // again nor doubles the rows.
    m_bInitDone = true;
    m_pSelected->setText(m_strSelected);
    // An empty filler counts as no address book; calling it would throw std::bad_function_call.
    m_bHasBook = m_fill && m_fill(*m_pTree);
    if (!m_bHasBook) {
        return false;
    }
    // The tree signals are already connected, so expanding the root also goes through
    // OnItemToggled, which updates its picture.
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0)) {
        root->setExpanded(true);
    }
    for (const QString& entry : SplitAddressesTrimmed(m_codec.ToText(m_strAddress))) {
        m_pList->addItem(entry);
    }
    return true;
}

int CAddressSelectDlg::exec() {
    if (!OnInitDialog()) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void CAddressSelectDlg::accept() {
    QStringList entries;
    for (int i = 0; i < m_pList->count(); ++i) {
        entries.append(m_pList->item(i)->text());
    }
    // Rows are joined as they stand, without quoting: the rows "x" and "a,b" become "x,a,b", which
    // opens as three rows next time. The text must be stored before QDialog::accept() ends the
    // modal run, because the caller reads it afterwards.
    m_strAddress = m_codec.FromText(JoinAddresses(entries));
    QDialog::accept();
}

void CAddressSelectDlg::OnTreeSelectionChanging(QTreeWidgetItem* item) {
    // HasAddress accepts null, so losing the current item clears the text and disables the button
    // just as selecting a group does.
    m_strSelected = HasAddress(item) ? item->data(0, kAddressRole).toString() : QString();
    m_pAdd->setEnabled(HasAddress(item));
    m_pSelected->setText(m_strSelected);
}

void CAddressSelectDlg::OnItemToggled(QTreeWidgetItem* item, bool expanded) {
    if (item == nullptr) {
        return;
    }
    // The new picture is worked out from the index stored on the item, so the item data and the
    // icon have to change together, as SetTreeItemImage does.
    SetTreeItemImage(*item, TreeImageAfterToggle(item->data(0, kTreeImageRole).toInt(), expanded));
}

void CAddressSelectDlg::OnTreeDoubleClick(QTreeWidgetItem* item) {
    // Uses the clicked item rather than m_strSelected. The address is appended even when the list
    // already holds it.
    if (HasAddress(item)) {
        m_pList->addItem(item->data(0, kAddressRole).toString());
    } else if (item != nullptr) {
        // Groups and the root open and close on a double click, as tree items do.
        item->setExpanded(!item->isExpanded());
    }
}

void CAddressSelectDlg::OnAdd() {
    // The enabled state stands for "an address item is selected"; without this check a direct call
    // while a group is selected would append an empty row.
    if (!m_pAdd->isEnabled()) {
        return;
    }
    m_pList->addItem(m_strSelected);
}

void CAddressSelectDlg::OnRemove() {
    // Goes from the last row to the first because taking a row moves the later ones up: with rows
    // 1 and 2 selected, a forward loop would take row 1 and then step over the old row 2.
    for (int i = m_pList->count() - 1; i >= 0; --i) {
        if (m_pList->item(i)->isSelected()) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete m_pList->takeItem(i);
        }
    }
    // Reads the selection again after the removals, so the button state does not depend on the
    // list having signalled the change.
    OnListSelectionChanged();
}

void CAddressSelectDlg::OnListSelectionChanged() {
    m_pRemove->setEnabled(!m_pList->selectedItems().isEmpty());
}

}  // namespace tessora
