/*
 * Edits a two-column list of titles and URLs that lives in the tree widget until it is applied.
 * OnInitDialog builds the controls, reads the stored entries, fills the list and only then
 * connects the signals. SetCurrent tracks the row that the edit and delete handlers work on.
 * Changes reach SetModified directly from those handlers, or through itemChanged when a title is
 * edited in place; m_bFilling keeps the two ways apart. OnApply converts all rows to Shift_JIS
 * before it rewrites the stored list.
 */
#include "ui/settings_ui/url_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

#include "core/settings/settings_schema.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/dialogs/url_entry_dialog.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/page_controls.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

constexpr int kTitleColumn = 0;
constexpr int kUrlColumn = 1;
constexpr int kTitleWidth = 100;

// Only a row's label, its title, is edited in place; the URL is changed through "編集".
class CReadOnlyDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // Editability is a flag of the whole item, so AppendRow cannot grant it to the title
        // alone; without an editor the view leaves the URL cell closed.
        return nullptr;
    }
};

// One entry in Shift_JIS, the form it has in the store; the list widget holds the same pair as
// QString.
struct UrlRow {
    std::string title;
    std::string url;
};

}  // namespace

CURLPage::CURLPage(IUserPrompts& prompts, IUrlEntryDialog& entry, QWidget* parent)
    : CTreeSheetPage(parent), m_prompts(prompts), m_entry(entry) {
    setObjectName(ControlName(IDD));
}

QString CURLPage::TreeText() {
    return QStringLiteral("URL");
}

QString CURLPage::Caption() {
    return QStringLiteral("本文に挿入するURLの登録を行います");
}

void CURLPage::OnInitDialog() {
    setMinimumSize(DialogUnits(*this, 223, 115));
    auto* label = new QLabel(QStringLiteral("登録されているURL"), this);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(ControlName(IDC_LIST));
    BuddyLabel(*label, *m_pList);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QStringLiteral("ﾀｲﾄﾙ"), QStringLiteral("URL")});
    m_pList->setRootIsDecorated(false);
    m_pList->setItemsExpandable(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    m_pList->setItemDelegateForColumn(kUrlColumn, new CReadOnlyDelegate(m_pList));
    m_pList->header()->setAccessibleName(QStringLiteral("登録されているURLの見出し"));
    m_pList->header()->setStretchLastSection(true);
    m_pList->header()->resizeSection(kTitleColumn, kTitleWidth);

    m_pAdd = MakePushButton(*this, IDC_ADD, QStringLiteral("追加"));
    m_pEdit = MakePushButton(*this, IDC_EDIT, QStringLiteral("編集"));
    m_pDelete = MakePushButton(*this, IDC_DELETE, QStringLiteral("削除"));
    // Both start disabled to match m_nCurrent, which is -1 until a row becomes current.
    m_pEdit->setEnabled(false);
    m_pDelete->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pEdit);
    buttons->addWidget(m_pDelete);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pList, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row, 1);

    std::vector<UrlRow> rows;
    RunSettingsWork(m_prompts, SettingsReadFailure(), [&](CSettingsKey& root) {
        // Reading leaves a missing URL key missing.
        const CSettingsKey list = root.OpenSubKey(kUrlKey.name, false);
        for (const CSettingsKey& entry : ListEntriesInOrder(list, kUrlKey)) {
            rows.push_back({ReadSetting(entry, kUrlEntryTitle), ReadSetting(entry, kUrlEntryUrl)});
        }
        return true;
    });
    m_bFilling = true;
    for (const UrlRow& entry : rows) {
        AppendRow(SjisToQString(entry.title), SjisToQString(entry.url));
    }
    m_bFilling = false;

    // Connected after the fill, so loading the rows cannot reach SetCurrent or mark the page as
    // modified.
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        SetCurrent(current != nullptr ? m_pList->indexOfTopLevelItem(current) : -1);
    });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    // This signal also fires when code sets an item's text; the flag leaves only the user's
    // in-place title edits to be counted here.
    connect(m_pList, &QTreeWidget::itemChanged, this, [this] {
        if (!m_bFilling) {
            SetModified();
        }
    });
    connect(m_pAdd, &QPushButton::clicked, this, &CURLPage::OnAdd);
    connect(m_pEdit, &QPushButton::clicked, this, &CURLPage::OnEdit);
    connect(m_pDelete, &QPushButton::clicked, this, &CURLPage::OnDelete);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_pList);
    // The shortcut works only while the list itself has the focus. During an in-place edit the
    // focus is in the text editor, so Delete removes a character there and not the row.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &CURLPage::OnDelete);
}

QTreeWidgetItem* CURLPage::AppendRow(const QString& title, const QString& url) {
    // The item belongs to the tree from its construction and goes to the end. The setters below
    // can therefore emit itemChanged, which is why callers raise m_bFilling around this method.
    auto* item = new QTreeWidgetItem(m_pList);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(kTitleColumn, title);
    item->setText(kUrlColumn, url);
    return item;
}

void CURLPage::SetCurrent(int index) {
    m_nCurrent = index;
    m_pEdit->setEnabled(index >= 0);
    m_pDelete->setEnabled(index >= 0);
}

void CURLPage::OnAdd() {
    QString title;
    QString url;
    if (!m_entry.EditUrl(this, title, url)) {
        return;
    }
    m_bFilling = true;
    AppendRow(title, url);
    m_bFilling = false;
    // Needed because m_bFilling silenced the itemChanged handler while the row was added.
    SetModified();
}

void CURLPage::OnEdit() {
    QTreeWidgetItem* item = m_pList->topLevelItem(m_nCurrent);
    // A double click or a direct call gets here without passing the button, so its disabled state
    // is no protection against having no row.
    if (m_nCurrent < 0 || item == nullptr) {
        return;
    }
    QString title = item->text(kTitleColumn);
    QString url = item->text(kUrlColumn);
    if (!m_entry.EditUrl(this, title, url)) {
        return;
    }
    m_bFilling = true;
    item->setText(kTitleColumn, title);
    item->setText(kUrlColumn, url);
    m_bFilling = false;
    SetModified();
}

void CURLPage::OnDelete() {
    QTreeWidgetItem* item = m_pList->topLevelItem(m_nCurrent);
    // The Delete key works even while the button is disabled, so the missing row has to be handled
    // here too.
    if (m_nCurrent < 0 || item == nullptr) {
        return;
    }
    if (!m_prompts.AskYesNo(QStringLiteral("%1 を削除します").arg(item->text(kTitleColumn)))) {
        return;
    }
    // Deleting the item also takes it out of the tree.
    delete item;
    // The list would make a neighbour current; after a delete no row is until the user picks
    // one.
    m_pList->setCurrentItem(nullptr);
    m_pList->clearSelection();
    // Set explicitly, so that index and buttons end at "no row" whatever signals the deletion
    // sent.
    SetCurrent(-1);
    SetModified();
}

bool CURLPage::OnApply() {
    // The conversion of all rows comes before any store access: a text that does not fit Shift_JIS
    // ends the method while the stored list is still whole.
    std::vector<UrlRow> rows;
    const int count = m_pList->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = m_pList->topLevelItem(i);
        UrlRow row;
        if (!SettingTextToSjis(m_prompts, QStringLiteral("ﾀｲﾄﾙ"), item->text(kTitleColumn),
                               &row.title) ||
            !SettingTextToSjis(m_prompts, QStringLiteral("URL"), item->text(kUrlColumn),
                               &row.url)) {
            // Makes the row with the refused text current, so the user can see which one to
            // correct.
            m_pList->setCurrentItem(m_pList->topLevelItem(i));
            return false;
        }
        rows.push_back(std::move(row));
    }
    return RunSettingsWork(m_prompts, SettingsWriteFailure(), [&](CSettingsKey& root) {
        // Starting from an empty key leaves no surplus entries. If URL0 to URL2 were stored and
        // one row was deleted, the loop writes URL0 and URL1, and no old URL2 stays behind.
        CSettingsKey list = root.RecreateSubKey(kUrlKey.name);
        if (!list.IsOpen()) {
            return false;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CSettingsKey entry = list.CreateSubKey(EntryKeyName(kUrlKey, i));
            if (!entry.IsOpen() || !WriteSetting(entry, kUrlEntryTitle, rows[i].title) ||
                !WriteSetting(entry, kUrlEntryUrl, rows[i].url)) {
                // One failed write fails the whole work, and that result becomes the result of
                // OnApply.
                return false;
            }
        }
        return true;
    });
}

}  // namespace tessora
