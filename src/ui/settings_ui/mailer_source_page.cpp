/*
 * Edits the mailbox folder, source and account of one working adapter, reaching them through the
 * member pointers in m_fields so that the same code serves different kinds of data. Values go from
 * the adapter into the members (LoadFromMailer) and on into the controls (WriteControls);
 * ReadControls brings them back. UpdateControls refills the account list and ends by writing the
 * members out, so a handler calls ReadControls first or the typed text would be replaced by older
 * values. The controls exist only from OnInitDialog on, and a null m_pOwn marks the time before.
 */
#include "ui/settings_ui/mailer_source_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>

#include "core/mailers/mailer.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/source_page_services.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// Both the button ids in m_pGroup and the values written to the adapter's source field, so
// checkedId() needs no translation table.
constexpr int kOwnStore = 0;
constexpr int kMailerFiles = 1;

// The account list refills itself from the typed folder before the user sees its items: on
// gaining focus (Tab, a click) and when its list opens without focus changing hands.
class CAccountCombo : public QComboBox {
  public:
    CAccountCombo(std::function<void()> opening, QWidget* parent)
        : QComboBox(parent), m_opening(std::move(opening)) {}

    void showPopup() override {
        // The refill comes before the base class opens the list, so the popup is built from the
        // new items.
        m_opening();
        QComboBox::showPopup();
    }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        m_opening();
        QComboBox::focusInEvent(event);
    }

  private:
    std::function<void()> m_opening;
};

}  // namespace

CMailerSourcePage::CMailerSourcePage(Fields fields, IFolderChooser& chooser, IUserPrompts& prompts,
                                     QWidget* parent)
    : CTreeSheetPage(parent), m_fields(std::move(fields)), m_chooser(chooser), m_prompts(prompts) {
    setObjectName(QString::number(m_fields.nDialogId));
}

CMailerSourcePage::~CMailerSourcePage() = default;

void CMailerSourcePage::OnInitDialog() {
    m_pOwn = new QRadioButton(m_fields.strOwnText, this);
    m_pOwn->setObjectName(QString::number(m_fields.nOwnRadioId));
    m_pMailerFiles = new QRadioButton(m_fields.strMailerText, this);
    m_pMailerFiles->setObjectName(QString::number(m_fields.nMailerRadioId));
    m_pGroup = new QButtonGroup(this);
    m_pGroup->addButton(m_pOwn, kOwnStore);
    m_pGroup->addButton(m_pMailerFiles, kMailerFiles);

    m_pEdit = new QPushButton(m_fields.strEditText, this);
    m_pEdit->setObjectName(QString::number(m_fields.nEditId));
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter in the folder
    // field could then press it.
    m_pEdit->setAutoDefault(false);

    m_pMailboxLabel = new QLabel(QStringLiteral(u"ﾒｰﾙﾎﾞｯｸｽ"), this);
    m_pMailboxLabel->setObjectName(QString::number(IDC_MAILBOX_LABEL));
    m_pMailbox = new QLineEdit(this);
    m_pMailbox->setObjectName(QString::number(IDC_MAILBOX));
    m_pMailboxLabel->setBuddy(m_pMailbox);
    m_pBrowse = new QPushButton(QStringLiteral(u"参照"), this);
    m_pBrowse->setObjectName(QString::number(IDC_BROWSE));
    m_pBrowse->setAutoDefault(false);

    m_pAccountLabel = new QLabel(QStringLiteral(u"ｱｶｳﾝﾄ"), this);
    m_pAccountLabel->setObjectName(QString::number(IDC_ACCOUNT_LABEL));
    m_pAccount = new CAccountCombo([this] { OnAccountOpening(); }, this);
    m_pAccount->setObjectName(QString::number(IDC_ACCOUNT));
    m_pAccount->setEditable(false);
    m_pAccountLabel->setBuddy(m_pAccount);
    // A combo box is announced by its current item unless it is named.
    m_pAccount->setAccessibleName(m_pAccountLabel->text());

    // 223 x 95 dialog units: the two choices with the edit button beside the first, then the
    // mailbox row and the account row.
    auto* grid = new QGridLayout(this);
    const QSize unit = DialogUnits(*this, 4, 4);
    grid->setContentsMargins(unit.width() * 2, unit.height(), unit.width() * 2, unit.height());
    grid->setHorizontalSpacing(unit.width());
    grid->setVerticalSpacing(unit.height());
    grid->addWidget(m_pOwn, 0, 0, 1, 2);
    grid->addWidget(m_pEdit, 0, 2);
    grid->addWidget(m_pMailerFiles, 1, 0, 1, 3);
    grid->addWidget(m_pMailboxLabel, 2, 0);
    grid->addWidget(m_pMailbox, 2, 1);
    grid->addWidget(m_pBrowse, 2, 2);
    grid->addWidget(m_pAccountLabel, 3, 0);
    grid->addWidget(m_pAccount, 3, 1);
    grid->setColumnStretch(1, 1);
    // Row 4 holds nothing and takes the spare height, which keeps rows 0 to 3 together at the top.
    grid->setRowStretch(4, 1);
    m_pMailboxLabel->setMinimumWidth(DialogUnits(*this, 40, 0).width());

    // idClicked, textEdited and activated are emitted for user actions only, so the setChecked and
    // setText calls of WriteControls neither mark the page changed nor re-enter these handlers.
    connect(m_pGroup, &QButtonGroup::idClicked, this, [this](int) { OnSourceClicked(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pBrowse, &QPushButton::clicked, this, &CMailerSourcePage::OnBrowse);
    connect(m_pMailbox, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_pAccount, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<size_t>(index) < m_accounts.GetCount())
            m_strAccountFolder = m_accounts.GetEntries()[static_cast<size_t>(index)].folder;
        SetModified();
    });

    LoadFromMailer();
    UpdateControls();
    // Written after UpdateControls, which may have reset the source. A stored 5 goes back as 1 for
    // an Al-Mail32 adapter and as 0 for a kind without a mailbox.
    if (m_fields.bSourceAtOnce && m_pMailer != nullptr)
        m_pMailer->*m_fields.type = static_cast<DWORD>(m_nSource);
}

// Changes the members only; UpdateControls must follow to make them visible. The defaults are set
// first, so a null adapter leaves an empty folder and the own store chosen.
void CMailerSourcePage::LoadFromMailer() {
    m_strMailboxLabel = QStringLiteral(u"ﾒｰﾙﾎﾞｯｸｽ");
    m_strMailboxFolder.clear();
    m_strAccountFolder.clear();
    m_nSource = kOwnStore;
    if (m_pMailer == nullptr)
        return;
    if (const char* label = m_pMailer->GetMailboxPathLabel(); label != nullptr)
        m_strMailboxLabel = SjisToQString(label);
    m_strMailboxFolder = SjisToQString(m_pMailer->*m_fields.path);
    // Kept as the adapter's bytes, not as a QString, because the fill takes it in that form to
    // preselect the account.
    m_strAccountFolder = m_pMailer->*m_fields.account;
    // Every reader of the source treats a value other than 0 as the mailer's files; a stray
    // stored value (an imported script's 5) is shown as that choice instead of neither.
    m_nSource = m_pMailer->*m_fields.type != 0 ? kMailerFiles : kOwnStore;
}

void CMailerSourcePage::ReadControls() {
    m_strMailboxFolder = m_pMailbox->text();
    m_nSource = m_pGroup->checkedId() == kMailerFiles ? kMailerFiles : kOwnStore;
    // With the list hidden or empty the remembered account stays, so it can be preselected again
    // when the list returns.
    if (const AccountEntry* chosen = ShownAccount(); chosen != nullptr)
        m_strAccountFolder = chosen->folder;
}

void CMailerSourcePage::WriteControls() {
    m_pMailboxLabel->setText(m_strMailboxLabel);
    // setText moves the cursor to the end and drops the undo history, so an unchanged text is left
    // alone.
    if (m_pMailbox->text() != m_strMailboxFolder)
        m_pMailbox->setText(m_strMailboxFolder);
    (m_nSource == kMailerFiles ? m_pMailerFiles : m_pOwn)->setChecked(true);
}

void CMailerSourcePage::UpdateControls() {
    if (m_pOwn == nullptr)
        return;
    const DWORD kind = m_pMailer != nullptr ? m_pMailer->GetType() : 0;
    const bool mailbox = kind == MAILER_ALMAIL16 || kind == MAILER_ALMAIL32;
    const bool account = kind == MAILER_ALMAIL32;
    m_pMailerFiles->setEnabled(mailbox);
    // Changes the member only; WriteControls at the end then checks the own-store button, so the
    // disabled choice is never left checked.
    if (!mailbox)
        m_nSource = kOwnStore;
    m_pMailboxLabel->setVisible(mailbox);
    m_pMailbox->setVisible(mailbox);
    m_pBrowse->setVisible(mailbox);
    m_pAccountLabel->setVisible(account);

    const bool files = m_nSource != kOwnStore;
    m_pEdit->setEnabled(!files);
    for (QWidget* control :
         {static_cast<QWidget*>(m_pMailboxLabel), static_cast<QWidget*>(m_pMailbox),
          static_cast<QWidget*>(m_pBrowse), static_cast<QWidget*>(m_pAccountLabel),
          static_cast<QWidget*>(m_pAccount)})
        control->setEnabled(files);

    // The fill lists the accounts of the adapter's mailbox folder and preselects the one
    // chosen so far (at first the stored one); a list that has items but matched nothing
    // shows its first, and that is what the page keeps.
    if (m_pMailer != nullptr) {
        // The flag may still be false from a time without an adapter, so it is raised before the
        // fill and read only afterwards.
        m_accounts.SetShown(true);
        (m_pMailer->*m_fields.fill)(m_accounts, m_strAccountFolder);
    } else {
        m_accounts.Clear();
        m_accounts.SetShown(false);
    }
    {
        // Clearing and refilling moves the current index several times; the blocker keeps these
        // steps from being announced as changes.
        const QSignalBlocker block(m_pAccount);
        m_pAccount->clear();
        for (const AccountEntry& entry : m_accounts.GetEntries())
            m_pAccount->addItem(SjisToQString(entry.title));
        // A selection of 2 stays 2; -1 becomes 0 when the list has items and stays -1 when it is
        // empty.
        const int selected = m_accounts.GetSelection();
        m_pAccount->setCurrentIndex(selected >= 0 ? selected : (m_pAccount->count() > 0 ? 0 : -1));
    }
    // Must precede ShownAccount(), which takes a hidden list as having no choice.
    m_pAccount->setVisible(account && m_accounts.IsShown());
    if (const AccountEntry* chosen = ShownAccount(); chosen != nullptr)
        m_strAccountFolder = chosen->folder;

    WriteControls();
}

void CMailerSourcePage::OnSourceClicked() {
    ReadControls();
    UpdateControls();
    SetModified();
    if (m_fields.bSourceAtOnce && m_pMailer != nullptr)
        m_pMailer->*m_fields.type = static_cast<DWORD>(m_nSource);
}

// The fill reads the adapter's folder field, not the edit control, so the typed folder is put into
// the adapter before the refill. A click can call this twice, for the focus and for the popup; the
// second call finds the folder equal and returns without refilling.
void CMailerSourcePage::OnAccountOpening() {
    if (m_pMailer == nullptr)
        return;
    ReadControls();
    QString unencodable;
    const std::string typed = QStringToSjis(m_strMailboxFolder, &unencodable);
    // A name Shift_JIS cannot spell names no folder the adapter could read; apply says so.
    if (!unencodable.isEmpty() || m_pMailer->*m_fields.path == typed)
        return;
    m_pMailer->*m_fields.path = typed;
    UpdateControls();
}

void CMailerSourcePage::OnBrowse() {
    ReadControls();
    const std::optional<QString> chosen = m_chooser.Choose(this, m_strMailboxFolder);
    if (!chosen)
        return;
    QString unencodable;
    const std::string folder = QStringToSjis(*chosen, &unencodable);
    // Checked before the new folder is stored anywhere, so a refused one leaves the edit field and
    // the adapter as they were.
    if (!unencodable.isEmpty()) {
        m_prompts.ShowError(
            QStringLiteral(u"選んだﾌｫﾙﾀﾞの名前には Shift_JIS で表せない文字があります: ") +
            unencodable);
        return;
    }
    m_strMailboxFolder = *chosen;
    // The adapter needs the folder before UpdateControls, or the list would show the accounts of
    // the previous one.
    if (m_pMailer != nullptr)
        m_pMailer->*m_fields.path = folder;
    WriteControls();
    UpdateControls();
    SetModified();
}

// The result points into m_accounts, so use it before the next fill replaces the entries.
const AccountEntry* CMailerSourcePage::ShownAccount() const {
    const int index = m_pAccount->currentIndex();
    // isHidden() is true only when the list itself was hidden. isVisible() would also be false
    // while the whole page is out of view, and the account would then be skipped on apply.
    if (m_pAccount->isHidden() || index < 0 || static_cast<size_t>(index) >= m_accounts.GetCount())
        return nullptr;
    return &m_accounts.GetEntries()[static_cast<size_t>(index)];
}

// Call ReadControls() first: the shown entry only decides whether to write, and the value comes
// from m_strAccountFolder.
void CMailerSourcePage::StoreAccount(CMailer& mailer) const {
    if (ShownAccount() != nullptr)
        mailer.*m_fields.account = m_strAccountFolder;
}

// The folder is converted before the first assignment, so a refusal changes none of the three
// fields. Without an adapter there is nothing to store and the apply counts as successful.
bool CMailerSourcePage::OnApply() {
    if (m_pMailer == nullptr)
        return true;
    ReadControls();
    QString unencodable;
    const std::string folder = QStringToSjis(m_strMailboxFolder, &unencodable);
    if (!unencodable.isEmpty()) {
        m_prompts.ShowError(m_strMailboxLabel +
                            QStringLiteral(u"の名前には Shift_JIS で表せない文字があります: ") +
                            unencodable);
        m_pMailbox->setFocus();
        return false;
    }
    m_pMailer->*m_fields.path = folder;
    m_pMailer->*m_fields.type = static_cast<DWORD>(m_nSource);
    StoreAccount(*m_pMailer);
    return true;
}

void CMailerSourcePage::OnMailerChange(CMailer* mailer) {
    if (m_pOwn == nullptr) {
        m_pMailer = mailer;
        return;
    }
    // Has to run while m_pMailer is still the adapter being left, since the controls hold that
    // one's values.
    ReadControls();
    if (m_pMailer != nullptr) {
        // What was typed for the adapter being left stays with it. A name Shift_JIS cannot
        // spell is not written: the adapter keeps the folder it had.
        QString unencodable;
        const std::string folder = QStringToSjis(m_strMailboxFolder, &unencodable);
        if (unencodable.isEmpty())
            m_pMailer->*m_fields.path = folder;
        StoreAccount(*m_pMailer);
    }
    m_pMailer = mailer;
    // Replaces every member that ReadControls filled, so UpdateControls shows and preselects from
    // the new adapter's values alone.
    LoadFromMailer();
    UpdateControls();
}

}  // namespace tessora
