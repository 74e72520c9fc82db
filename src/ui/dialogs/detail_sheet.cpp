#include "ui/dialogs/detail_sheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"

namespace tessora {

CDetailSheet::CDetailSheet(AddressTreeFiller fill, QWidget* parent)
    : QDialog(parent),
      m_page1(nullptr),
      m_page2(fill, nullptr),
      m_page3(fill, nullptr),
      m_page4(fill, nullptr),
      m_page5(nullptr),
      m_page6(nullptr),
      m_page7(nullptr) {
    setWindowTitle(QStringLiteral("ﾍｯﾀﾞ詳細"));
    m_pages = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5, &m_page6, &m_page7};

    m_pHeaderLabel = new QLabel(QStringLiteral("ﾍｯﾀﾞｰ"), this);
    m_pExplanation = new QLabel(this);
    m_pExplanation->setObjectName(QStringLiteral("65535"));
    m_pExplanation->setTextFormat(Qt::PlainText);
    m_pExplanation->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pExplanation->setFrameShape(QFrame::StyledPanel);
    m_pExplanation->setMinimumHeight(20);

    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(IDC_TREE));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setItemsExpandable(false);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setFixedWidth(96);
    m_pTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pHeaderLabel->setBuddy(m_pTree);

    m_pStack = new QStackedWidget(this);
    for (CDetailPage* page : m_pages) {
        m_pStack->addWidget(page);
    }

    const auto [ok, cancel] = MakeOkCancelButtons(*this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // The tree runs from below its label down to the level of the buttons.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pHeaderLabel, 0, 0);
    grid->addWidget(m_pTree, 1, 0, 2, 1);
    grid->addWidget(m_pExplanation, 0, 1);
    grid->addWidget(m_pStack, 1, 1);
    grid->addLayout(buttons, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    for (CDetailPage* page : m_pages) {
        auto* item = new QTreeWidgetItem(m_pTree);
        item->setText(0, page->TreeText());
    }

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelChanged(current); });
}

CDetailSheet::~CDetailSheet() {
    // The pages are members; take them out of the stack before it would delete them.
    for (CDetailPage* page : m_pages) {
        m_pStack->removeWidget(page);
        page->setParent(nullptr);
    }
}

CDetailPage& CDetailSheet::Page(int index) {
    return *m_pages.at(static_cast<size_t>(index));
}

void CDetailSheet::OnInitDialog() {
    if (m_bInitDone) {
        return;
    }
    m_bInitDone = true;
    SetActivePage(kSubject);
}

int CDetailSheet::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CDetailSheet::SetActivePage(int index) {
    if (index < 0 || index >= kPageCount) {
        return;
    }
    m_pTree->setCurrentItem(m_pTree->topLevelItem(index));
    // setCurrentItem reports the change only when the item was not current yet.
    if (m_nActive != index) {
        OnTreeSelChanged(m_pTree->topLevelItem(index));
    }
}

void CDetailSheet::OnTreeSelChanged(QTreeWidgetItem* item) {
    const int index = item != nullptr ? m_pTree->indexOfTopLevelItem(item) : -1;
    if (index < 0 || index == m_nActive) {
        return;
    }
    if (m_nActive >= 0) {
        Page(m_nActive).OnKillActive();
    }
    m_nActive = index;
    CDetailPage& page = Page(index);
    const bool firstShowing = !page.IsCreated();
    page.OnSetActive();
    if (firstShowing) {
        // A page builds its controls after the sheet's buttons exist, which would put them
        // last in the Tab order; they belong between the tree and OK.
        QWidget* previous = m_pTree;
        for (QWidget* control : page.findChildren<QWidget*>()) {
            if ((control->focusPolicy() & Qt::TabFocus) != 0) {
                setTabOrder(previous, control);
                previous = control;
            }
        }
    }
    m_pStack->setCurrentWidget(&page);
    m_pExplanation->setText(page.Caption());
}

void CDetailSheet::accept() {
    if (m_nActive >= 0) {
        Page(m_nActive).OnKillActive();
    }
    QDialog::accept();
}

}  // namespace tessora
