/*
 * Maps a quote mark and four check boxes to values in the kReplyKey subkey. OnInitDialog builds
 * the controls, loads the values into locals inside RunSettingsWork, and then fills the widgets
 * and connects the signals that mark the page changed. OnApply goes the other way and relies on
 * the controls already existing. The subkey is opened inside each lambda, so it closes before
 * RunSettingsWork commits or rolls back.
 */
#include "ui/settings_ui/reply_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

#include "core/settings/settings_schema.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/settings_ui/page_controls.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

CReplyPage::CReplyPage(IUserPrompts& prompts, QWidget* parent)
    : CTreeSheetPage(parent), m_prompts(prompts) {
    setObjectName(ControlName(IDD));
}

QString CReplyPage::TreeText() {
    return QStringLiteral("返信");
}

QString CReplyPage::Caption() {
    return QStringLiteral("返信時の設定を行います");
}

void CReplyPage::OnInitDialog() {
    setMinimumSize(DialogUnits(*this, 223, 85));
    auto* label = new QLabel(QStringLiteral("引用記号"), this);
    m_pQuoteMark = new QLineEdit(this);
    m_pQuoteMark->setObjectName(ControlName(IDC_QUOTE_MARK));
    // Without this, QLineEdit's default limit of 32767 characters would cut a longer stored mark
    // on loading.
    m_pQuoteMark->setMaxLength(std::numeric_limits<int>::max());
    m_pQuoteMark->setMaximumWidth(DialogUnits(*this, 60, 12).width());
    BuddyLabel(*label, *m_pQuoteMark);
    m_pRemoveMLTitle =
        MakeCheckBox(*this, IDC_REMOVE_ML_TITLE, QStringLiteral("Subjectの最初の[ ]を削除する"));
    m_pAddRe = MakeCheckBox(*this, IDC_ADD_RE, QStringLiteral("Subjectの先頭に Re: を付ける"));
    m_pQuoteHeader = MakeCheckBox(*this, IDC_QUOTE_HEADER, QStringLiteral("ﾍｯﾀﾞｰ部分も引用する"));
    m_pReplyFrom = MakeCheckBox(*this, IDC_REPLY_FROM, QStringLiteral("From:ｱﾄﾞﾚｽに返信する"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pQuoteMark);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    for (QCheckBox* box : {m_pRemoveMLTitle, m_pAddRe, m_pQuoteHeader, m_pReplyFrom}) {
        layout->addWidget(box);
    }
    layout->addStretch(1);

    // These defaults are what the page shows if the product key or the subkey cannot be opened,
    // since the reads below are then skipped.
    DWORD addRe = kAddRe.def;
    DWORD removeMLTitle = kRemoveMLTitle.def;
    DWORD quoteHeader = kQuoteHeader.def;
    DWORD replyFrom = kReplyFrom.def;
    std::string quoteMark = kQuoteMark.def;
    RunSettingsWork(m_prompts, SettingsReadFailure(), [&](CSettingsKey& root) {
        // The true flag creates the subkey even though this is a read; returning true afterwards
        // lets RunSettingsWork commit that creation. If it cannot be opened, false leads to the
        // read-failure message.
        const CSettingsKey reply = root.OpenSubKey(kReplyKey, true);
        if (!reply.IsOpen()) {
            return false;
        }
        addRe = ReadSetting(reply, kAddRe);
        removeMLTitle = ReadSetting(reply, kRemoveMLTitle);
        quoteHeader = ReadSetting(reply, kQuoteHeader);
        replyFrom = ReadSetting(reply, kReplyFrom);
        quoteMark = ReadSetting(reply, kQuoteMark);
        return true;
    });
    // Any nonzero value ticks its box, and CheckValue gives 1 for a ticked box: a stored 2 shows
    // as ticked and is written back as 1.
    m_pAddRe->setChecked(addRe != 0);
    m_pRemoveMLTitle->setChecked(removeMLTitle != 0);
    m_pQuoteHeader->setChecked(quoteHeader != 0);
    m_pReplyFrom->setChecked(replyFrom != 0);
    m_pQuoteMark->setText(SjisToQString(quoteMark));

    // Filling the widgets does not emit clicked or textEdited, so the page starts unmodified.
    for (QCheckBox* box : {m_pRemoveMLTitle, m_pAddRe, m_pQuoteHeader, m_pReplyFrom}) {
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    }
    connect(m_pQuoteMark, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

bool CReplyPage::OnApply() {
    std::string quoteMark;
    if (!SettingTextToSjis(m_prompts, QStringLiteral("引用記号"), m_pQuoteMark->text(),
                           &quoteMark)) {
        // The message has already been shown; focus goes to the field the user has to correct.
        m_pQuoteMark->setFocus();
        return false;
    }
    return RunSettingsWork(m_prompts, SettingsWriteFailure(), [&](CSettingsKey& root) {
        CSettingsKey reply = root.OpenSubKey(kReplyKey, true);
        // IsOpen is tested first so that no write uses an unopened key; a refused write skips
        // those after it.
        return reply.IsOpen() && WriteSetting(reply, kAddRe, CheckValue(*m_pAddRe)) &&
               WriteSetting(reply, kRemoveMLTitle, CheckValue(*m_pRemoveMLTitle)) &&
               WriteSetting(reply, kQuoteHeader, CheckValue(*m_pQuoteHeader)) &&
               WriteSetting(reply, kReplyFrom, CheckValue(*m_pReplyFrom)) &&
               WriteSetting(reply, kQuoteMark, quoteMark);
    });
}

}  // namespace tessora
