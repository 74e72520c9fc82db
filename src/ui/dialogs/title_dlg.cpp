/*
 * Asks for one title and lets OK through only when the title can be stored and is free. The caller
 * sets m_strTitle, m_pList and m_nIndex before DoModal(), because accept() checks against them
 * while the dialog is open, and reads m_strTitle after Accepted.
 */
#include "ui/dialogs/title_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

namespace {

const QString kReservedTitle = QStringLiteral("(無し)");

}  // namespace

CTitleDlg::CTitleDlg(IUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setObjectName(QStringLiteral("146"));
    setWindowTitle(QStringLiteral("ﾀｲﾄﾙ"));
    auto* label = new QLabel(QStringLiteral("ﾀｲﾄﾙ"), this);
    m_pTitle = new QLineEdit(this);
    m_pTitle->setObjectName(QStringLiteral("1051"));
    m_pTitle->setAccessibleName(label->text());
    label->setBuddy(m_pTitle);
    const OkCancelButtons buttons = MakeOkCancelButtons(*this);
    buttons.pOk->setAccessibleName(buttons.pOk->text());
    buttons.pCancel->setAccessibleName(buttons.pCancel->text());

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pTitle, 0, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.pOk);
    row->addWidget(buttons.pCancel);
    layout->addLayout(row, 1, 0, 1, 2);
    setTabOrder(m_pTitle, buttons.pOk);
    setTabOrder(buttons.pOk, buttons.pCancel);
    resize(DialogUnits(*this, 195, 65));
}

int CTitleDlg::DoModal() {
    m_pTitle->setText(m_strTitle);
    m_pTitle->selectAll();
    m_pTitle->setFocus();
    return m_prompts.RunModal(*this);
}

void CTitleDlg::accept() {
    // m_strTitle is overwritten before the remaining checks, so the earlier value is kept to be
    // put back on a refusal. A later Cancel then leaves the caller's title unchanged.
    const QString kept = m_strTitle;
    const QString typed = m_pTitle->text();
    const QString unencodable = SjisUnencodable(typed);
    if (!unencodable.isEmpty()) {
        // The typed text stays in the field so the user can mend it.
        m_prompts.ShowError(
            QStringLiteral("ﾀｲﾄﾙ の次の文字は Shift_JIS で表せないため保存できません。\n\n%1")
                .arg(unencodable));
        m_pTitle->setFocus();
        return;
    }
    m_strTitle = typed;
    QString refusal;
    if (m_strTitle == kReservedTitle) {
        refusal = QStringLiteral("このﾀｲﾄﾙは予約されています");
    } else if (m_pList != nullptr) {
        for (int i = 0; i < m_pList->count(); ++i) {
            // The first row with the same title decides. With the rows "Home" and "Work" and
            // m_nIndex 1, "WORK" matches row 1 and is allowed, so the case of a title can be
            // changed, while "home" matches row 0 and is refused. With m_nIndex -1 both are
            // refused.
            if (m_pList->item(i)->text().compare(m_strTitle, Qt::CaseInsensitive) == 0) {
                if (i != m_nIndex)
                    refusal = QStringLiteral("このﾀｲﾄﾙはすでに登録されています");
                break;
            }
        }
    }
    if (refusal.isEmpty()) {
        QDialog::accept();
        return;
    }
    m_prompts.ShowError(refusal);
    // Unlike the Shift_JIS refusal above, this one drops the typed text: the field goes back to
    // the earlier title, selected so that typing replaces it.
    m_strTitle = kept;
    m_pTitle->setText(kept);
    m_pTitle->selectAll();
    m_pTitle->setFocus();
}

}  // namespace tessora
