#include "ui/dialogs/tree_sheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>

#include <utility>

#include "ui/dialogs/dialog_buttons.h"

namespace tessora {
namespace {

// "&Name" -> "Name", "&&" -> "&": the accessible name of a control labelled with a mnemonic.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain.append(text[i]);
    }
    return plain;
}

}  // namespace

CTreeSheetPage::CTreeSheetPage(QWidget* parent) : QWidget(parent) {}

void CTreeSheetPage::SetModified(bool changed) {
    m_bModified = changed;
    if (m_pSheet != nullptr) {
        m_pSheet->UpdateApplyButton();
    }
}

CTreeSheet::CTreeSheet(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setWindowTitle(m_options.strTitle);

    m_pTreeLabel = new QLabel(m_options.strTreeLabel, this);
    m_pExplanation = new QLabel(this);
    m_pExplanation->setObjectName(QString::number(IDC_CAPTION));
    m_pExplanation->setTextFormat(Qt::PlainText);
    m_pExplanation->setAlignment(m_options.captionAlignment);
    m_pExplanation->setFrameShape(QFrame::StyledPanel);
    m_pExplanation->setMinimumHeight(20);

    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(IDC_TREE));
    m_pTree->setAccessibleName(WithoutMnemonic(m_options.strTreeLabel));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setItemsExpandable(false);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setFixedWidth(m_options.nTreeWidth);
    m_pTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTreeLabel->setBuddy(m_pTree);

    m_pStack = new QStackedWidget(this);

    const auto [ok, cancel] = MakeOkCancelButtons(*this);
    m_pOk = ok;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    if (m_options.bApply) {
        m_pApply = MakeApplyButton(*this);
        connect(m_pApply, &QPushButton::clicked, this, [this] { OnApplyNow(); });
        buttons->addWidget(m_pApply);
    }

    // The tree runs from below its label down to the level of the buttons.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pTreeLabel, 0, 0);
    grid->addWidget(m_pTree, 1, 0, 2, 1);
    grid->addWidget(m_pExplanation, 0, 1);
    grid->addWidget(m_pStack, 1, 1);
    grid->addLayout(buttons, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CTreeSheet::OnTreeSelChanged);
}

CTreeSheet::~CTreeSheet() {
    // Pages that outlive this point are the sheet's own (built without a parent); they must not
    // call back into a half-destroyed sheet from their destructors.
    for (Entry& entry : m_entries) {
        if (entry.pPage != nullptr) {
            entry.pPage->m_pSheet = nullptr;
        }
    }
}

int CTreeSheet::AddPage(PageInfo info) {
    const int index = PageCount();
    const int parent = info.nParent;
    QTreeWidgetItem* item = nullptr;
    if (parent >= 0 && parent < index) {
        item = new QTreeWidgetItem(m_entries[static_cast<size_t>(parent)].pItem);
        // Only a tree with children shows the expand buttons and lets items open and close.
        m_pTree->setRootIsDecorated(true);
        m_pTree->setItemsExpandable(true);
    } else {
        item = new QTreeWidgetItem(m_pTree);
    }
    item->setText(0, info.strTreeText);
    item->setData(0, Qt::UserRole, index);
    m_entries.push_back(Entry{std::move(info), item, nullptr});
    return index;
}

CTreeSheetPage* CTreeSheet::CreatedPage(int index) const {
    if (index < 0 || index >= PageCount()) {
        return nullptr;
    }
    return m_entries[static_cast<size_t>(index)].pPage;
}

int CTreeSheet::IndexOf(const QTreeWidgetItem* item) const {
    if (item == nullptr) {
        return -1;
    }
    bool ok = false;
    const int index = item->data(0, Qt::UserRole).toInt(&ok);
    return ok && index >= 0 && index < PageCount() ? index : -1;
}

void CTreeSheet::OnInitDialog() {
    if (m_bInitDone) {
        return;
    }
    m_bInitDone = true;
    for (const Entry& entry : m_entries) {
        // Expansion takes effect only on items that already hold their children.
        entry.pItem->setExpanded(entry.info.bExpanded);
    }
    UpdateApplyButton();
    SetActivePage(m_options.nStartPage);
}

int CTreeSheet::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CTreeSheet::showEvent(QShowEvent* event) {
    OnInitDialog();
    QDialog::showEvent(event);
}

void CTreeSheet::SetActivePage(int index) {
    if (index < 0 || index >= PageCount()) {
        return;
    }
    if (!m_bInitDone) {
        // Before the sheet opens this chooses the page it opens on; nothing is built yet.
        m_options.nStartPage = index;
        return;
    }
    QTreeWidgetItem* item = m_entries[static_cast<size_t>(index)].pItem;
    for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) {
        up->setExpanded(true);
    }
    // setCurrentItem reports the change only when the item was not current yet.
    if (m_pTree->currentItem() != item) {
        m_pTree->setCurrentItem(item);
    } else {
        OnTreeSelChanged(item, nullptr);
    }
}

CTreeSheetPage* CTreeSheet::Build(int index) {
    Entry& entry = m_entries[static_cast<size_t>(index)];
    if (entry.pPage != nullptr) {
        return entry.pPage;
    }
    if (!entry.info.create) {
        return nullptr;
    }
    CTreeSheetPage* page = entry.info.create();
    if (page == nullptr) {
        return nullptr;
    }
    entry.pPage = page;
    page->m_pSheet = this;
    m_pStack->addWidget(page);
    page->OnInitDialog();
    page->m_bCreated = true;
    // A page builds its controls after the sheet's buttons exist, which would put them last in
    // the Tab order; they belong between the tree and OK.
    QWidget* previous = m_pTree;
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) != 0) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
    UpdateApplyButton();
    return page;
}

void CTreeSheet::OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (m_bRevertingSelection || !m_bInitDone) {
        return;
    }
    const int index = IndexOf(current);
    if (index < 0 || index == m_nActive) {
        return;
    }
    if (m_nActive >= 0) {
        CTreeSheetPage* leaving = m_entries[static_cast<size_t>(m_nActive)].pPage;
        if (leaving != nullptr && !leaving->OnKillActive()) {
            // The page refuses to be left (its data is not valid): the selection goes back.
            m_bRevertingSelection = true;
            m_pTree->setCurrentItem(
                previous != nullptr ? previous : m_entries[static_cast<size_t>(m_nActive)].pItem);
            m_bRevertingSelection = false;
            return;
        }
    }
    m_nActive = index;
    CTreeSheetPage* page = Build(index);
    if (page != nullptr) {
        page->OnSetActive();
        m_pStack->setCurrentWidget(page);
    }
    m_pExplanation->setText(m_entries[static_cast<size_t>(index)].info.strCaption);
}

bool CTreeSheet::ApplyPages() {
    if (m_nActive >= 0) {
        CTreeSheetPage* active = m_entries[static_cast<size_t>(m_nActive)].pPage;
        if (active != nullptr && !active->OnKillActive()) {
            return false;
        }
    }
    for (int i = 0; i < PageCount(); ++i) {
        CTreeSheetPage* page = m_entries[static_cast<size_t>(i)].pPage;
        if (page != nullptr && !page->OnApply()) {
            SetActivePage(i);
            return false;
        }
    }
    for (Entry& entry : m_entries) {
        if (entry.pPage != nullptr) {
            entry.pPage->m_bModified = false;
        }
    }
    UpdateApplyButton();
    return true;
}

void CTreeSheet::accept() {
    if (ApplyPages()) {
        QDialog::accept();
    }
}

bool CTreeSheet::OnApplyNow() {
    return ApplyPages();
}

void CTreeSheet::UpdateApplyButton() {
    if (m_pApply == nullptr) {
        return;
    }
    bool changed = false;
    for (const Entry& entry : m_entries) {
        if (entry.pPage != nullptr && entry.pPage->m_bModified) {
            changed = true;
            break;
        }
    }
    // The button about to lose its enabled state may hold the focus; OK takes it over so the
    // keyboard is not left on a dead control.
    if (!changed && m_pApply->hasFocus()) {
        m_pOk->setFocus();
    }
    m_pApply->setEnabled(changed);
}

}  // namespace tessora
