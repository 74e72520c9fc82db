/*
 * Edits the user's own address book as a tree beside a title field and an address field. The tree
 * items hold the edited data and the fields show only the current item, so CommitItem must write
 * the fields back before they are refilled or the tree is read. OnInitDialog fills the tree from
 * the settings store, and the add, delete and title handlers change only the tree. On OK, accept
 * commits the current item, checks that everything fits Shift_JIS, turns the tree into an
 * AddressTree and stores it. The dialog closes as accepted only when that succeeds.
 */
#include "ui/dialogs/address_book_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

#include "core/mailers/address_text_forms.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/mailer.h"
#include "core/mailers/own_address_book.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"
#include "ui/text/system_error_text.h"

namespace tessora {
namespace {

// An address field text that could not be taken into the stored form because Shift_JIS has no
// code for some of its characters: kept as typed (QString, one address per line) beside the
// item's last stored form, so nothing typed is lost; OK refuses to store it and says why.
constexpr int kUnstorableFieldRole = Qt::UserRole + 16;

// Widgets carry their control ID in decimal as object name, so an ID of 12 becomes "12".
QString Id(int id) {
    return QString::number(id);
}

// The root is recognised by having no parent, so entries must be placed below it and never beside
// it. A null item is not a root.
bool IsRoot(const QTreeWidgetItem* item) {
    return item != nullptr && item->parent() == nullptr;
}

// The root is excluded although it holds entries too, so callers deal with it separately.
bool IsGroup(const QTreeWidgetItem* item) {
    return item != nullptr && !IsRoot(item) && !HasAddress(item);
}

// The field's lines (Qt's text fields end lines with LF alone) in the stored form, or nothing
// when Shift_JIS cannot hold the text. The line ends become CR LF for the conversion, so no
// character before a line end is taken for a CR.
std::optional<QString> FieldToStored(const QString& field) {
    QString crlf = field;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QString unencodable;
    const std::string sjis = QStringToSjis(crlf, &unencodable);
    // One character without a code rejects the whole field; the converted text is dropped instead
    // of being stored with losses.
    if (!unencodable.isEmpty()) {
        return std::nullopt;
    }
    return SjisToQString(LinesToCommas(sjis));
}

// The stored form as the field shows it: one address per line, LF line ends.
QString StoredToField(const QString& stored) {
    QString lines = SjisToQString(CommasToLines(QStringToSjis(stored)));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

// Every item below `item`, depth first, in tree order.
int CountBelow(const QTreeWidgetItem* item) {
    // Groups count as well as addresses: a group holding one address and a subgroup with two
    // addresses gives (1 + 0) + (1 + 2) = 4.
    int count = 0;
    for (int i = 0; i < item->childCount(); ++i) {
        count += 1 + CountBelow(item->child(i));
    }
    return count;
}

// Copies the items below `item` under `parent`, depth first, with each new group node becoming the
// parent for its own children. The conversions here do not look for characters Shift_JIS lacks, so
// accept runs CheckStorable beforehand.
void AddModelChildren(AddressTree& model, const AddressNode* parent, const QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        const std::string title = QStringToSjis(child->text(0));
        if (HasAddress(child)) {
            model.InsertNode(parent, AddressNodeKind::Address, title,
                             QStringToSjis(child->data(0, kAddressRole).toString()));
        } else {
            AddModelChildren(model, model.InsertNode(parent, AddressNodeKind::Group, title),
                             child);
        }
    }
}

// Both values go into one arg call, which replaces them in a single pass; with chained calls, a
// "%2" inside the first value would be replaced too.
QString UnstorableText(const QString& what, const QString& characters) {
    return QStringLiteral("%1 の次の文字は Shift_JIS で表せないため保存できません。\n\n%2")
        .arg(what, characters);
}

}  // namespace

// Builds the widgets and connections only; the tree stays empty until OnInitDialog. The
// connections are made before the tree is filled, so selecting an item there already updates the
// fields.
CAddressBookDlg::CAddressBookDlg(IUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("ｱﾄﾞﾚｽ帳編集"));
    setObjectName(Id(IDD));

    auto* treeLabel = new QLabel(QStringLiteral("登録ｱﾄﾞﾚｽ"), this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(Id(IDC_TREE));
    m_pTree->setAccessibleName(treeLabel->text());
    treeLabel->setBuddy(m_pTree);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setExpandsOnDoubleClick(true);

    m_pAddAddress = new QPushButton(QStringLiteral("ｱﾄﾞﾚｽ追加"), this);
    m_pAddAddress->setObjectName(Id(IDC_ADD_ADDRESS));
    m_pAddGroup = new QPushButton(QStringLiteral("ｸﾞﾙｰﾌﾟ追加"), this);
    m_pAddGroup->setObjectName(Id(IDC_ADD_GROUP));
    m_pDelete = new QPushButton(QStringLiteral("削除"), this);
    m_pDelete->setObjectName(Id(IDC_DELETE));
    // Disabled until OnSelectionChanged sees an entry other than the root.
    m_pDelete->setEnabled(false);
    for (QPushButton* button : {m_pAddAddress, m_pAddGroup, m_pDelete}) {
        button->setAccessibleName(button->text());
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
        // whichever of these has the focus.
        button->setAutoDefault(false);
    }

    auto* titleLabel = new QLabel(QStringLiteral("ﾀｲﾄﾙ"), this);
    m_pTitle = new QLineEdit(this);
    m_pTitle->setObjectName(Id(IDC_TITLE));
    m_pTitle->setAccessibleName(titleLabel->text());
    titleLabel->setBuddy(m_pTitle);

    m_pAddressLabel = new QLabel(QStringLiteral("ｱﾄﾞﾚｽ"), this);
    m_pAddressLabel->setObjectName(Id(IDC_ADDRESS_LABEL));
    m_pAddress = new QPlainTextEdit(this);
    m_pAddress->setObjectName(Id(IDC_ADDRESS));
    m_pAddress->setAccessibleName(m_pAddressLabel->text());
    m_pAddressLabel->setBuddy(m_pAddress);
    // Enter makes a new line; lines do not wrap, the field scrolls sideways; Tab moves on.
    m_pAddress->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pAddress->setTabChangesFocus(true);

    const OkCancelButtons buttons = MakeOkCancelButtons(*this);
    buttons.pOk->setAccessibleName(buttons.pOk->text());
    buttons.pCancel->setAccessibleName(buttons.pCancel->text());

    auto* addButtons = new QHBoxLayout;
    addButtons->addWidget(m_pAddAddress);
    addButtons->addWidget(m_pAddGroup);
    addButtons->addWidget(m_pDelete);

    auto* fields = new QVBoxLayout;
    fields->addLayout(addButtons);
    fields->addSpacing(DialogUnits(*this, 0, 6).height());
    fields->addWidget(titleLabel);
    fields->addWidget(m_pTitle);
    fields->addWidget(m_pAddressLabel);
    fields->addWidget(m_pAddress, 1);
    fields->addStretch(0);

    auto* grid = new QGridLayout;
    grid->addWidget(treeLabel, 0, 0);
    grid->addWidget(m_pTree, 1, 0);
    grid->addLayout(fields, 1, 1);
    // The tree and the fields share the width at about 110 to 120, as far as their minimum widths
    // allow.
    grid->setColumnStretch(0, 110);
    grid->setColumnStretch(1, 120);
    grid->setRowStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(buttons.pOk);
    bottom->addWidget(buttons.pCancel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(bottom);

    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from the tree to Cancel.
    setTabOrder(m_pTree, m_pAddAddress);
    setTabOrder(m_pAddAddress, m_pAddGroup);
    setTabOrder(m_pAddGroup, m_pDelete);
    setTabOrder(m_pDelete, m_pTitle);
    setTabOrder(m_pTitle, m_pAddress);
    setTabOrder(m_pAddress, buttons.pOk);
    setTabOrder(buttons.pOk, buttons.pCancel);

    m_pTree->setMinimumWidth(DialogUnits(*this, 100, 0).width());
    resize(DialogUnits(*this, 251, 183));

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            &CAddressBookDlg::OnSelectionChanged);
    // textEdited reports only the user's typing. OnSelectionChanged can therefore call setText
    // without the title being written back to an item.
    connect(m_pTitle, &QLineEdit::textEdited, this, &CAddressBookDlg::OnTitleEdited);
    connect(m_pAddAddress, &QPushButton::clicked, this, [this] { OnAdd(NewEntry::Address); });
    connect(m_pAddGroup, &QPushButton::clicked, this, [this] { OnAdd(NewEntry::Group); });
    connect(m_pDelete, &QPushButton::clicked, this, &CAddressBookDlg::OnDelete);
    // The Delete key in the tree removes the selected entry, as "削除" does.
    m_pTree->installEventFilter(this);
}

// Only key presses in the tree are taken, so Delete keeps its usual meaning in the text fields.
// Returning true stops the tree from handling the key as well, even when OnDelete refuses because
// the root is selected.
bool CAddressBookDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Delete)) {
            OnDelete();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

CAddressBookDlg::~CAddressBookDlg() = default;

// The mailer's store comes first, then the program's default; the result may be null and callers
// must check it. The pointer owns nothing, so the store has to be kept alive elsewhere while it is
// used.
ISettingsStore* CAddressBookDlg::Store() const {
    if (m_pMailer != nullptr && m_pMailer->GetServices().settings != nullptr) {
        return m_pMailer->GetServices().settings;
    }
    return GetDefaultSettingsStore().get();
}

// Fills the tree once. The guard lets DoModal follow a direct call without refilling the tree over
// edits already made.
void CAddressBookDlg::OnInitDialog() {
    if (m_bInitDone) {
        return;
    }
    m_bInitDone = true;
    // The editor edits the own book whatever source the adapter uses for its menus, so it
    // reads the own book itself: a tree filled from the mailer's address files would replace
    // the own book on OK.
    AddressTree model;
    ISettingsStore* store = Store();
    bool readable = false;
    SystemError failure;
    if (store != nullptr) {
        // The root key lives only for this read.
        const CSettingsRootKey product = OpenProductKey(*store);
        readable = product.IsOpen();
        if (readable) {
            FillAddressTreeFromOwnBook(product, model);
        } else {
            // The key's own failure is preferred and the store's last one is the fallback. With no
            // store at all, `failure` stays empty.
            failure = product.GetLastFailure();
            if (failure.Empty()) {
                failure = store->LastFailure();
            }
        }
    }
    // An empty or unreadable book still needs a root, because the first top-level item is used
    // below without a null check.
    if (model.IsEmpty()) {
        model.InsertRoot();
    }
    RenderAddressTree(*m_pTree, model);
    QTreeWidgetItem* root = m_pTree->topLevelItem(0);
    root->setExpanded(true);
    m_pTree->setCurrentItem(root);
    m_pTree->setFocus();
    if (!readable) {
        m_prompts.ShowError(QStringLiteral("ｱﾄﾞﾚｽ帳を読み込めませんでした。"),
                            SystemErrorText(failure));
    }
}

int CAddressBookDlg::DoModal() {
    OnInitDialog();
    return m_prompts.RunModal(*this);
}

// Writes the fields back into `item`, which must be the item they currently show; a null item is
// ignored. The root keeps its title, a group takes only the title, and an address takes both.
void CAddressBookDlg::CommitItem(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    m_strTitle = m_pTitle->text();
    m_strAddressText = m_pAddress->toPlainText();
    if (IsRoot(item)) {
        return;
    }
    item->setText(0, m_strTitle);
    if (!HasAddress(item)) {
        return;
    }
    // Text that fits replaces the stored form and clears the mark left by an earlier failure. Text
    // that does not fit is kept beside the old stored form: typing an emoji sets
    // kUnstorableFieldRole, and the next commit after its removal resets it to an invalid
    // QVariant, which the readers take as no mark.
    if (const std::optional<QString> stored = FieldToStored(m_strAddressText)) {
        item->setData(0, kAddressRole, *stored);
        item->setData(0, kUnstorableFieldRole, QVariant());
    } else {
        item->setData(0, kUnstorableFieldRole, m_strAddressText);
    }
}

// `previous` is committed first, while the fields still show its text; once they are refilled, its
// last edits would be gone. It is null when nothing was selected before.
void CAddressBookDlg::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    CommitItem(previous);
    if (current == nullptr) {
        return;
    }
    const QVariant unstorable = current->data(0, kUnstorableFieldRole);
    // Text that could not be stored wins over the stored form, so the user sees again what was
    // typed and can correct it.
    if (unstorable.isValid()) {
        m_strAddressText = unstorable.toString();
    } else if (HasAddress(current)) {
        m_strAddressText = StoredToField(current->data(0, kAddressRole).toString());
    } else {
        m_strAddressText.clear();
    }
    m_strTitle = current->text(0);
    const bool isAddress = HasAddress(current);
    m_pAddressLabel->setVisible(isAddress);
    m_pAddress->setVisible(isAddress);
    m_pTitle->setReadOnly(IsRoot(current));
    m_pDelete->setEnabled(!IsRoot(current));
    m_pTitle->setText(m_strTitle);
    m_pAddress->setPlainText(m_strAddressText);
}

// Keeps the tree's label in step with each keystroke. The address field has no such handler and
// reaches its item only through CommitItem.
void CAddressBookDlg::OnTitleEdited(const QString& text) {
    QTreeWidgetItem* item = m_pTree->currentItem();
    m_strTitle = text;
    if (item != nullptr && !IsRoot(item)) {
        item->setText(0, text);
    }
}

// Adds the entry at a place chosen by the selection: with an address selected in group G, the new
// entry goes into G as well, and with G itself selected it goes inside G. With no selection the
// root receives it.
void CAddressBookDlg::OnAdd(NewEntry kind) {
    QTreeWidgetItem* selected = m_pTree->currentItem();
    if (selected == nullptr) {
        selected = m_pTree->topLevelItem(0);
    }
    CommitItem(selected);
    // An address gets its new sibling; the root and a group receive the new entry.
    QTreeWidgetItem* parent = HasAddress(selected) ? selected->parent() : selected;
    QTreeWidgetItem* item =
        kind == NewEntry::Address
            ? AddAddressTreeItem(*m_pTree, parent, AddressItemKind::Address,
                                 QStringLiteral("新規ｱﾄﾞﾚｽ"), QString())
            : AddAddressTreeItem(*m_pTree, parent, AddressItemKind::Group,
                                 QStringLiteral("新規ｸﾞﾙｰﾌﾟ"));
    // The parent is opened so that the new entry can be seen. Making it current runs
    // OnSelectionChanged, which puts its title into the field, so the selectAll below has to come
    // later.
    parent->setExpanded(true);
    m_pTree->setCurrentItem(item);
    m_pTree->scrollToItem(item);
    // The new entry's title is ready to be typed over.
    m_pTitle->setFocus();
    m_pTitle->selectAll();
}

// Removes the current entry after a question; for a group that is not empty, the question names
// the number of entries inside at every depth. The root cannot be deleted.
void CAddressBookDlg::OnDelete() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (item == nullptr || IsRoot(item)) {
        return;
    }
    CommitItem(item);
    QString question;
    if (IsGroup(item)) {
        const int inside = CountBelow(item);
        question = inside == 0
                       ? QStringLiteral("ｸﾞﾙｰﾌﾟ「%1」を削除しますか？").arg(item->text(0))
                       : QStringLiteral("ｸﾞﾙｰﾌﾟ「%1」を、中にある %2 件の項目とともに削除しますか？")
                             .arg(item->text(0))
                             .arg(inside);
    } else {
        question = QStringLiteral("ｱﾄﾞﾚｽ「%1」を削除しますか？").arg(item->text(0));
    }
    if (!m_prompts.AskYesNo(question)) {
        return;
    }
    // The selection moves off the entry first (to the next entry, else the one before, else
    // the group it is in), so the entry is not the current item when it goes.
    QTreeWidgetItem* parent = item->parent();
    // With three siblings, deleting index 1 selects index 2, deleting index 2 selects index 1, and
    // deleting an only child selects the parent.
    const int index = parent->indexOfChild(item);
    QTreeWidgetItem* next = index + 1 < parent->childCount() ? parent->child(index + 1)
                            : index > 0                     ? parent->child(index - 1)
                                                            : parent;
    // This runs OnSelectionChanged, which commits the fields to the old entry once more, so the
    // entry must still exist here.
    m_pTree->setCurrentItem(next);
    // takeChild hands ownership to the caller, so the entry has to be deleted here; a group takes
    // everything below it along.
    delete parent->takeChild(parent->indexOfChild(item));
    m_pTree->setFocus();
}

// Finds the first entry in tree order whose title or address does not fit Shift_JIS, selects it,
// names the characters and returns false. Later entries are reported only on the next OK. The
// current item must be committed first, because address problems are read from the mark CommitItem
// leaves.
bool CAddressBookDlg::CheckStorable() {
    std::vector<QTreeWidgetItem*> pending{m_pTree->topLevelItem(0)};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (item == nullptr) {
            continue;
        }
        if (!IsRoot(item)) {
            const QString title = SjisUnencodable(item->text(0));
            const QVariant field = item->data(0, kUnstorableFieldRole);
            if (!title.isEmpty() || field.isValid()) {
                // Selecting the entry brings its text into the fields, so the focus set below
                // lands on the text to correct. A title problem is reported before an address
                // problem of the same entry.
                m_pTree->setCurrentItem(item);
                m_pTree->scrollToItem(item);
                if (!title.isEmpty()) {
                    m_prompts.ShowError(UnstorableText(QStringLiteral("ﾀｲﾄﾙ"), title));
                    m_pTitle->setFocus();
                } else {
                    m_prompts.ShowError(UnstorableText(QStringLiteral("ｱﾄﾞﾚｽ"),
                                                       SjisUnencodable(field.toString())));
                    m_pAddress->setFocus();
                }
                return false;
            }
        }
        // Children in reverse, so they come off the stack in tree order.
        for (int i = item->childCount() - 1; i >= 0; --i) {
            pending.push_back(item->child(i));
        }
    }
    return true;
}

// The model gets its root even when the tree has no items. The tree root's own title is not
// copied, only what is below it.
void CAddressBookDlg::BuildModel(AddressTree& model) const {
    const AddressNode* root = model.InsertRoot();
    if (const QTreeWidgetItem* top = m_pTree->topLevelItem(0)) {
        AddModelChildren(model, root, top);
    }
}

// Handles OK. Every failure returns before QDialog::accept, so the dialog stays open with the
// edits in the tree.
void CAddressBookDlg::accept() {
    // The current item's address text is still only in the field; without this commit, the last
    // edit would be missing from the saved book.
    CommitItem(m_pTree->currentItem());
    if (!CheckStorable()) {
        return;
    }
    const QString headline =
        QStringLiteral("ｱﾄﾞﾚｽ帳を保存できませんでした。編集した内容はこの画面に残っています。");
    ISettingsStore* store = Store();
    if (store == nullptr) {
        m_prompts.ShowError(headline);
        return;
    }
    // Built only after CheckStorable has passed, so the conversion to Shift_JIS drops no
    // characters.
    AddressTree model;
    BuildModel(model);
    SystemError failure;
    if (!StoreOwnAddressBook(*store, model, &failure)) {
        m_prompts.ShowError(headline, SystemErrorText(failure));
        return;
    }
    QDialog::accept();
}

}  // namespace tessora
