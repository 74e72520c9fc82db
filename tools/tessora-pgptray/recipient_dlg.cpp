/*
 * Shows the keys as a list with check boxes that a search field narrows, and returns the
 * fingerprints of the ticked ones. The constructor stores the full fingerprint and a search text
 * in hidden roles of each row; Filter reads the search text to hide rows, and Ticked reads the
 * check states and fingerprints once the dialog has closed. The chooser builds a fresh dialog for
 * each call, so nothing is remembered here between calls: the earlier choice comes in as `ticked`.
 */
#include "recipient_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Both roles are kept on column 0. The visible columns cannot replace them: the third shows just
// the end of the fingerprint, and user ids beyond the primary one are not shown.
constexpr int kFingerprintRole = Qt::UserRole;
constexpr int kSearchRole = Qt::UserRole + 1;

// Down from the search field moves into the list, so the dialog works from the keyboard alone.
class CSearchEdit : public QLineEdit {
  public:
    // Takes the address of the list pointer, not the list, because the search field is created
    // before the list. Until the list exists the pointer is null, which keyPressEvent checks.
    CSearchEdit(QTreeWidget** list, QWidget* parent) : QLineEdit(parent), m_ppList(list) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Down && *m_ppList != nullptr) {
            (*m_ppList)->setFocus(Qt::TabFocusReason);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    QTreeWidget** m_ppList;
};

}  // namespace

// m_pKeys is set to null first because its address goes to the search field before the tree is
// created. The field comes first so that it also precedes the list in the tab order.
CRecipientDlg::CRecipientDlg(const std::vector<PgpKey>& keys,
                             const std::vector<std::string>& ticked, QWidget* parent)
    : QDialog(parent), m_pKeys(nullptr) {
    setWindowTitle(T(u"受取人の選択 - tessora-pgptray"));
    setObjectName(QStringLiteral(u"RecipientDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* searchLabel = new QLabel(T(u"検索(&F):"), this);
    m_pSearch = new CSearchEdit(&m_pKeys, this);
    m_pSearch->setObjectName(QStringLiteral(u"search"));
    m_pSearch->setPlaceholderText(T(u"名前・ｱﾄﾞﾚｽ・鍵ID"));
    searchLabel->setBuddy(m_pSearch);
    m_pSearch->setAccessibleName(T(u"検索"));
    auto* listLabel = new QLabel(T(u"暗号化する相手の鍵(&K):"), this);
    m_pKeys = new QTreeWidget(this);
    m_pKeys->setObjectName(QStringLiteral(u"keys"));
    m_pKeys->setAccessibleName(T(u"暗号化する相手の鍵"));
    listLabel->setBuddy(m_pKeys);
    m_pKeys->setRootIsDecorated(false);
    m_pKeys->setHeaderLabels({T(u"名前"), T(u"ｱﾄﾞﾚｽ"), T(u"鍵ID")});
    for (const PgpKey& key : keys) {
        auto* item = new QTreeWidgetItem(m_pKeys);
        const QString fpr = Utf8(key.strFingerprint);
        item->setText(0, Utf8(key.strName));
        item->setText(1, Utf8(key.strEmail));
        // The last 16 digits are the long key id of a 40-digit fingerprint. The whole fingerprint
        // is what Ticked returns.
        item->setText(2, fpr.right(16));
        item->setData(0, kFingerprintRole, fpr);
        // The newline keeps the last user id and the fingerprint apart, so a search cannot match
        // across the join.
        item->setData(0, kSearchRole, Utf8(key.strUserIds) + u'\n' + fpr);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Compared by full fingerprint. A remembered key that is no longer in the list is simply
        // not ticked, and so drops out of the next saved choice.
        const bool on = std::find(ticked.begin(), ticked.end(), key.strFingerprint) != ticked.end();
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    m_pKeys->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Gives the list a current row, so that Space has a key to act on as soon as the focus
    // arrives.
    if (m_pKeys->topLevelItemCount() > 0)
        m_pKeys->setCurrentItem(m_pKeys->topLevelItem(0));
    auto* hint = new QLabel(T(u"ｽﾍﾟｰｽ ｷｰで鍵を選ぶ/外す"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(T(u"OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(T(u"ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    // Enter pressed in the search field therefore confirms the dialog.
    ok->setDefault(true);
    layout->addWidget(searchLabel);
    layout->addWidget(m_pSearch);
    layout->addWidget(listLabel);
    layout->addWidget(m_pKeys, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pSearch, &QLineEdit::textChanged, this, &CRecipientDlg::Filter);
    resize(520, 320);
    m_pSearch->setFocus();
}

// Hides the rows that do not match and makes the first match current. Empty text is contained in
// every string, so clearing the field shows all rows again. When nothing matches, the current row
// stays as it was. Check states are not touched.
void CRecipientDlg::Filter(const QString& text) {
    QTreeWidgetItem* firstShown = nullptr;
    for (int i = 0; i < m_pKeys->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pKeys->topLevelItem(i);
        const bool match =
            item->data(0, kSearchRole).toString().contains(text, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && firstShown == nullptr)
            firstShown = item;
    }
    if (firstShown != nullptr)
        m_pKeys->setCurrentItem(firstShown);
}

std::vector<std::string> CRecipientDlg::Ticked() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_pKeys->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_pKeys->topLevelItem(i);
        // A key hidden by the search still counts: the search only narrows what is shown.
        if (item->checkState(0) == Qt::Checked)
            out.push_back(item->data(0, kFingerprintRole).toString().toStdString());
    }
    return out;
}

std::optional<std::vector<std::string>> CRecipientDialogChooser::Choose(
    const std::vector<PgpKey>& keys, const std::vector<std::string>& ticked) {
    CRecipientDlg dialog(keys, ticked);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Shown before exec() so that raise and activate act on a window that already exists on
    // screen.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // Escape and closing the window count as a cancel too. No value means cancelled, while an
    // empty list means OK with nothing ticked; the service reports the two differently.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Ticked();
}

}  // namespace tessora
