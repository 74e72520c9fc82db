/*
 * Edits a list of signatures held twice, as entries in m_list and as rows in m_pList, with row i
 * standing for entry i, while the text field shows the current entry only. DoModal() fills both
 * from the store, the handlers change them together in memory, and accept() writes m_list back.
 * Typed text reaches m_list only through TakeText(), so a step that moves to another entry or
 * stores the list calls it first and stops when it returns false. ShowCurrent() goes the other way
 * and overwrites the field. m_bShowing is set around changes the code makes to the list itself, so
 * the list's signals are not taken for the user's.
 */
#include "ui/dialogs/signature_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

#include "core/system/system_error.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/dialogs/title_dlg.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"
#include "ui/text/system_error_text.h"

namespace tessora {
namespace {

QPushButton* MakeButton(QWidget& parent, int id, const QString& text) {
    auto* button = new QPushButton(text, &parent);
    button->setObjectName(QString::number(id));
    button->setAccessibleName(text);
    // In a QDialog an auto-default button becomes the one Enter presses while it has the focus;
    // turning this off keeps Enter from adding, renaming or deleting an entry.
    button->setAutoDefault(false);
    return button;
}

// A stored text as the field shows it: lines apart by LF. A lone CR is a line end too.
QString ToFieldText(const std::string& text) {
    QString shown = SjisToQString(text);
    // The pair has to go first: "a\r\nb\rc" becomes "a\nb\rc" here and "a\nb\nc" below. Replacing
    // lone CRs first would turn the pair into two line ends.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

}  // namespace

CSignatureDlg::CSignatureDlg(IUserPrompts& prompts, ISettingsStore& store, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_store(store) {
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("署名編集"));

    auto* label = new QLabel(QStringLiteral("ﾀｲﾄﾙ"), this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setAccessibleName(label->text());
    label->setBuddy(m_pList);

    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QString::number(IDC_TEXT));
    m_pText->setAccessibleName(QStringLiteral("署名"));
    // Tab moves on to OK instead of typing a tab character, so the keyboard can leave the field.
    m_pText->setTabChangesFocus(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_pAdd = MakeButton(*this, IDC_ADD, QStringLiteral("追加"));
    m_pChange = MakeButton(*this, IDC_CHANGE, QStringLiteral("変更"));
    m_pDelete = MakeButton(*this, IDC_DELETE, QStringLiteral("削除"));
    const OkCancelButtons buttons = MakeOkCancelButtons(*this);
    buttons.pOk->setAccessibleName(buttons.pOk->text());
    buttons.pCancel->setAccessibleName(buttons.pCancel->text());

    // The titles with their buttons beside them, the current entry's text below, OK and
    // Cancel at the foot.
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(m_pAdd);
    entryButtons->addWidget(m_pChange);
    entryButtons->addWidget(m_pDelete);
    entryButtons->addStretch(1);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pList, 1, 0);
    layout->addLayout(entryButtons, 1, 1);
    layout->addWidget(m_pText, 2, 0, 1, 2);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(buttons.pOk);
    foot->addWidget(buttons.pCancel);
    layout->addLayout(foot, 3, 0, 1, 2);
    layout->setRowStretch(1, 2);
    layout->setRowStretch(2, 3);
    layout->setColumnStretch(0, 1);

    setTabOrder(m_pList, m_pAdd);
    setTabOrder(m_pAdd, m_pChange);
    setTabOrder(m_pChange, m_pDelete);
    setTabOrder(m_pDelete, m_pText);
    setTabOrder(m_pText, buttons.pOk);
    setTabOrder(buttons.pOk, buttons.pCancel);
    resize(DialogUnits(*this, 231, 181));

    connect(m_pList, &QListWidget::currentRowChanged, this, &CSignatureDlg::OnCurrentRowChanged);
    // Ctrl+click can clear the selection while the row stays current: the current entry
    // stays marked, as the text below it (edits included) belongs to it.
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
        // ShowCurrentRowOnly() changes the selection too; the m_bShowing test keeps that from
        // coming back in here.
        if (!m_bShowing && m_list.Current() >= 0 && m_pList->selectedItems().isEmpty())
            ShowCurrentRowOnly();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    connect(m_pAdd, &QPushButton::clicked, this, &CSignatureDlg::OnAdd);
    connect(m_pChange, &QPushButton::clicked, this, &CSignatureDlg::OnChange);
    connect(m_pDelete, &QPushButton::clicked, this, &CSignatureDlg::OnDelete);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_pList);
    // The key works only while the list itself has the focus. With a wider context, Delete pressed
    // in the text field could remove the whole entry instead of a character.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &CSignatureDlg::OnDelete);
    auto* renameKey = new QShortcut(QKeySequence(Qt::Key_F2), m_pList);
    renameKey->setContext(Qt::WidgetShortcut);
    connect(renameKey, &QShortcut::activated, this, &CSignatureDlg::OnChange);
    ShowCurrent();
}

int CSignatureDlg::DoModal() {
    std::vector<OwnSignature> entries;
    SystemError failure;
    if (!LoadOwnSignatures(m_store, &entries, &failure)) {
        m_prompts.ShowError(QStringLiteral("署名を読み込めませんでした。"),
                            SystemErrorText(failure));
        return QDialog::Rejected;
    }
    m_list = COwnSignatureList(std::move(entries));
    // clear() and addItem() can report row changes while the rows and m_list do not match yet;
    // OnCurrentRowChanged() must ignore those.
    m_bShowing = true;
    m_pList->clear();
    for (const OwnSignature& entry : m_list.Entries())
        m_pList->addItem(SjisToQString(entry.strTitle));
    m_bShowing = false;
    ShowCurrent();
    m_pList->setFocus();
    return m_prompts.RunModal(*this);
}

bool CSignatureDlg::TakeText() {
    // The document's modified flag decides whether there is anything to take. An entry that was
    // only looked at keeps its stored bytes, even where ToFieldText() shows its CR as LF.
    if (m_list.Current() < 0 || !m_pText->document()->isModified())
        return true;
    QString unencodable;
    // toRawText() keeps characters such as the no-break space, which toPlainText() would turn into
    // an ordinary space, so the codec sees what was really typed. It separates paragraphs with
    // U+2029, not LF.
    std::string text = DocumentTextToSjis(m_pText->document()->toRawText(), &unencodable);
    if (!unencodable.isEmpty()) {
        m_prompts.ShowError(
            QStringLiteral("署名 の次の文字は Shift_JIS で表せないため保存できません。\n\n%1")
                .arg(unencodable));
        m_pText->setFocus();
        return false;
    }
    m_list.SetCurrentText(std::move(text));
    m_pText->document()->setModified(false);
    return true;
}

// Discards whatever the field holds, so callers that need the typed text run TakeText() before it.
// Clearing the modified flag afterwards marks the field as equal to the entry.
void CSignatureDlg::ShowCurrent() {
    const int current = m_list.Current();
    m_bShowing = true;
    m_pList->setCurrentRow(current);
    if (current < 0)
        m_pList->clearSelection();
    m_pText->setPlainText(ToFieldText(m_list.CurrentText()));
    m_pText->document()->setModified(false);
    m_bShowing = false;
    m_pText->setEnabled(current >= 0);
    m_pChange->setEnabled(current >= 0);
    m_pDelete->setEnabled(current >= 0);
}

void CSignatureDlg::OnCurrentRowChanged(int row) {
    // When a click moves the list from row 0 to row 2, Qt has already changed the row but
    // m_list.Current() is still 0 and the field still shows entry 0. TakeText() must therefore run
    // before Select(2), or the text of entry 0 would be stored under entry 2.
    if (m_bShowing || row == m_list.Current())
        return;
    // A row that cannot become current (a text that cannot be kept, no row at all) leaves the
    // current entry marked.
    if (row < 0 || !TakeText()) {
        ShowCurrentRowOnly();
        return;
    }
    m_list.Select(row);
    ShowCurrent();
}

void CSignatureDlg::ShowCurrentRowOnly() {
    m_bShowing = true;
    // ClearAndSelect marks the row even when it is already the current one, as after a Ctrl+click
    // that only cleared the selection.
    m_pList->setCurrentRow(m_list.Current(), QItemSelectionModel::ClearAndSelect);
    m_bShowing = false;
}

void CSignatureDlg::OnAdd() {
    if (!TakeText())
        return;
    CTitleDlg title(m_prompts, this);
    title.m_pList = m_pList;
    title.m_nIndex = -1;
    if (title.DoModal() != QDialog::Accepted)
        return;
    // Read before Add(), which can itself make the new entry current. Only then is ShowCurrent()
    // needed, to enable the field and the buttons; otherwise the field goes on showing the entry
    // it belongs to.
    const bool hadCurrent = m_list.Current() >= 0;
    m_list.Add(QStringToSjis(title.m_strTitle));
    m_bShowing = true;
    m_pList->addItem(title.m_strTitle);
    m_bShowing = false;
    if (!hadCurrent) {
        ShowCurrent();
        m_pText->setFocus();
    }
}

void CSignatureDlg::OnChange() {
    const int current = m_list.Current();
    if (current < 0)
        return;
    CTitleDlg title(m_prompts, this);
    title.m_strTitle = m_pList->item(current)->text();
    title.m_pList = m_pList;
    // Tells the title dialog which row is being renamed, so that the entry's own title does not
    // count as a duplicate.
    title.m_nIndex = current;
    if (title.DoModal() != QDialog::Accepted)
        return;
    // The field is left as it is: it still shows this entry's text, edits included.
    m_list.RenameCurrent(QStringToSjis(title.m_strTitle));
    m_pList->item(current)->setText(title.m_strTitle);
}

// TakeText() is not called, since the text in the field goes away with its entry; characters
// Shift_JIS cannot hold do not block a deletion.
void CSignatureDlg::OnDelete() {
    const int current = m_list.Current();
    if (current < 0)
        return;
    m_list.DeleteCurrent();
    m_bShowing = true;
    // takeItem() hands the item over to the caller, hence the delete. It can also move the current
    // row, and without the guard the deleted entry's text, still in the field, could be taken into
    // the entry that is now current.
    delete m_pList->takeItem(current);
    m_bShowing = false;
    ShowCurrent();
}

// The field's text goes into m_list before the list is stored. After a failed store m_list still
// has it, so pressing OK again stores the same edits although the modified flag is already clear.
void CSignatureDlg::accept() {
    if (!TakeText())
        return;
    SystemError failure;
    if (!StoreOwnSignatures(m_store, m_list.Entries(), &failure)) {
        // Nothing was stored: the old list is whole, and the edits stay here for another try
        // or for Cancel.
        m_prompts.ShowError(
            QStringLiteral("署名を保存できませんでした。変更は保存されていません。"),
            SystemErrorText(failure));
        return;
    }
    QDialog::accept();
}

}  // namespace tessora
