/*
 * Builds a modal dialog with two text fields and passes their texts through two public strings.
 * DoModal copies the strings into the fields, and accept copies them back once both texts pass the
 * Shift_JIS check. A caller therefore sets the strings before DoModal and reads them after an
 * accepted run; a cancelled run leaves them as they were set.
 */
#include "ui/dialogs/url_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

CUrlDlg::CUrlDlg(IUserPrompts& prompts, QWidget* parent) : QDialog(parent), m_prompts(prompts) {
    setObjectName(QStringLiteral("140"));
    setWindowTitle(QStringLiteral("URL"));
    auto* titleLabel = new QLabel(QStringLiteral("ﾀｲﾄﾙ"), this);
    m_pTitle = new QLineEdit(this);
    m_pTitle->setObjectName(QStringLiteral("1051"));
    m_pTitle->setAccessibleName(titleLabel->text());
    titleLabel->setBuddy(m_pTitle);
    auto* urlLabel = new QLabel(QStringLiteral("URL"), this);
    m_pUrl = new QLineEdit(this);
    m_pUrl->setObjectName(QStringLiteral("1052"));
    m_pUrl->setAccessibleName(urlLabel->text());
    urlLabel->setBuddy(m_pUrl);
    const OkCancelButtons buttons = MakeOkCancelButtons(*this);
    buttons.pOk->setAccessibleName(buttons.pOk->text());
    buttons.pCancel->setAccessibleName(buttons.pCancel->text());

    auto* layout = new QGridLayout(this);
    layout->addWidget(titleLabel, 0, 0);
    layout->addWidget(m_pTitle, 0, 1);
    layout->addWidget(urlLabel, 1, 0);
    layout->addWidget(m_pUrl, 1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.pOk);
    row->addWidget(buttons.pCancel);
    // The button row spans both grid columns.
    layout->addLayout(row, 2, 0, 1, 2);
    // Each call links one pair, so the chain has to be built in this order: title, URL, OK,
    // Cancel.
    setTabOrder(m_pTitle, m_pUrl);
    setTabOrder(m_pUrl, buttons.pOk);
    setTabOrder(buttons.pOk, buttons.pCancel);
    resize(DialogUnits(*this, 187, 103));
}

int CUrlDlg::DoModal() {
    // Refilling on every run discards whatever was typed in an earlier run that was cancelled.
    m_pTitle->setText(m_strTitle);
    m_pUrl->setText(m_strURL);
    m_pTitle->setFocus();
    return m_prompts.RunModal(*this);
}

void CUrlDlg::accept() {
    const struct {
        QLineEdit* edit;
        QString what;
    } fields[] = {{m_pTitle, QStringLiteral("ﾀｲﾄﾙ")}, {m_pUrl, QStringLiteral("URL")}};
    // Both fields are checked before either string is written, so a refusal changes neither. The
    // loop stops at the first bad field and puts the focus there.
    for (const auto& field : fields) {
        const QString unencodable = SjisUnencodable(field.edit->text());
        if (!unencodable.isEmpty()) {
            m_prompts.ShowError(
                QStringLiteral("%1 の次の文字は Shift_JIS で表せないため保存できません。\n\n%2")
                    .arg(field.what, unencodable));
            field.edit->setFocus();
            return;
        }
    }
    // Stored ahead of the base call, because QDialog::accept emits its signals and listeners would
    // otherwise see the old texts.
    m_strTitle = m_pTitle->text();
    m_strURL = m_pUrl->text();
    QDialog::accept();
}

}  // namespace tessora
