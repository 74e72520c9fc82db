/*
 * Shows four stored values in a form and writes them back through RunSettingsWork, which opens the
 * key, runs the page's lambda and reports a failure. OnInitDialog creates the controls, so it has
 * to run before OnApply, OnBrowse or UpdateControls, which use the member pointers unchecked. The
 * path is Shift_JIS in the store and a QString in its field, with a conversion on each crossing.
 * User edits only mark the page changed; the store is written in OnApply.
 */
#include "ui/settings_ui/pgp_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>
#include <string>
#include <string_view>

#include "core/settings/settings_schema.h"
#include "ui/text/file_name_text.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/page_controls.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

CPGPPage::CPGPPage(IUserPrompts& prompts, QWidget* parent)
    : CTreeSheetPage(parent), m_prompts(prompts) {
    setObjectName(ControlName(IDD));
}

QString CPGPPage::TreeText() {
    return QStringLiteral("PGP");
}

QString CPGPPage::Caption() {
    return QStringLiteral("PGPの設定を行います");
}

void CPGPPage::OnInitDialog() {
    setMinimumSize(DialogUnits(*this, 223, 95));
    auto* group = new QGroupBox(QStringLiteral(" 漢字ｺｰﾄﾞ "), this);
    group->setAccessibleName(QStringLiteral("漢字ｺｰﾄﾞ"));
    m_pJis = MakeRadioButton(*group, IDC_JIS, QStringLiteral("JIS"));
    m_pSjis = MakeRadioButton(*group, IDC_SJIS, QStringLiteral("SJIS"));
    auto* codes = new QButtonGroup(this);
    // The ids match the stored codes, 0 for JIS and 1 for SJIS, but OnApply asks m_pSjis directly,
    // so changing them here does not change what is written.
    codes->addButton(m_pJis, 0);
    codes->addButton(m_pSjis, 1);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_pJis);
    groupLayout->addWidget(m_pSjis);
    groupLayout->addStretch(1);

    m_pCheck = MakeCheckBox(*this, IDC_PGPTRAY_CHECK, QStringLiteral("起動時にPGPtrayをﾁｪｯｸする"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(ControlName(IDC_PGPTRAY_PATH));
    // QLineEdit stops at 32767 characters by default; lifting that keeps setText from cutting a
    // longer stored path, which OnApply would then write back shortened.
    m_pPath->setMaxLength(std::numeric_limits<int>::max());
    // The check box above names what the path is for.
    m_pPath->setAccessibleName(QStringLiteral("PGPtrayのﾊﾟｽ"));
    m_pBrowse = MakePushButton(*this, IDC_BROWSE, QStringLiteral("参照"));
    m_pBrowse->setAccessibleName(QStringLiteral("PGPtrayの参照"));
    m_pClear =
        MakeCheckBox(*this, IDC_CLEAR_CLIPBOARD, QStringLiteral("操作後ｸﾘｯﾌﾟﾎﾞｰﾄﾞをｸﾘｱする"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addSpacing(DialogUnits(*this, 10, 1).width());
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(m_pBrowse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_pCheck);
    layout->addLayout(pathRow);
    layout->addWidget(m_pClear);
    layout->addStretch(1);

    // The locals start at the defaults because the lambda does not run when the key cannot be
    // opened; the result is ignored and the page is filled regardless.
    DWORD kanjiCode = kKanjiCode.def;
    DWORD check = kPGPtrayCheck.def;
    std::string path = kPGPtrayPath.def;
    DWORD clear = kPGPClearClipBord.def;
    RunSettingsWork(m_prompts, SettingsReadFailure(), [&](CSettingsKey& root) {
        kanjiCode = ReadSetting(root, kKanjiCode);
        check = ReadSetting(root, kPGPtrayCheck);
        path = ReadSetting(root, kPGPtrayPath);
        clear = ReadSetting(root, kPGPClearClipBord);
        return true;
    });
    // The editor reads any code but 1 as JIS.
    (kanjiCode == 1 ? m_pSjis : m_pJis)->setChecked(true);
    m_pCheck->setChecked(check != 0);
    m_pPath->setText(SjisToQString(path));
    m_pClear->setChecked(clear != 0);
    // setChecked does not emit clicked, so the handler below would not bring the path controls in
    // line with the loaded box.
    UpdateControls();

    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_pJis), static_cast<QAbstractButton*>(m_pSjis),
          static_cast<QAbstractButton*>(m_pClear)}) {
        // setChecked emits no clicked and setText no textEdited, so filling the form leaves the
        // page unmodified.
        connect(button, &QAbstractButton::clicked, this, [this] { SetModified(); });
    }
    connect(m_pCheck, &QCheckBox::clicked, this, [this] {
        UpdateControls();
        SetModified();
    });
    connect(m_pPath, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_pBrowse, &QPushButton::clicked, this, &CPGPPage::OnBrowse);
}

// Disabling keeps the path's text, so OnApply stores it even while the box is clear.
void CPGPPage::UpdateControls() {
    const bool enable = m_pCheck->isChecked();
    m_pPath->setEnabled(enable);
    m_pBrowse->setEnabled(enable);
}

void CPGPPage::OnBrowse() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PGPtrayBrowse"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Programs here have no ".exe", so the dialog opens on the filter that shows every file.
    const QString allFiles = QStringLiteral("全てのﾌｧｲﾙ (*)");
    dialog.setNameFilters({QStringLiteral("実行ﾌｧｲﾙ (*.exe)"), allFiles});
    dialog.selectNameFilter(allFiles);
    // An empty path, or one SjisToQtFileName refuses, preselects nothing.
    const std::string typed = QStringToSjis(m_pPath->text());
    if (QString start; !typed.empty() && SjisToQtFileName(typed, &start)) {
        dialog.selectFile(start);
    }
    if (m_prompts.RunModal(dialog) != QDialog::Accepted) {
        return;
    }
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty()) {
        return;
    }
    // setText emits no textEdited, hence the explicit SetModified.
    m_pPath->setText(SjisToQString(QtFileNameToSjis(chosen)));
    SetModified();
}

bool CPGPPage::OnApply() {
    std::string path;
    // Conversion comes first, so a path that does not fit stops the apply before a key is opened.
    if (!SettingTextToSjis(m_prompts, QStringLiteral("PGPtrayのﾊﾟｽ"), m_pPath->text(), &path)) {
        return false;
    }
    return RunSettingsWork(m_prompts, SettingsWriteFailure(), [&](CSettingsKey& root) {
        // A refused write ends the && chain, and the false result makes RunSettingsWork report it.
        return WriteSetting(root, kKanjiCode, m_pSjis->isChecked() ? 1 : 0) &&
               WriteSetting(root, kPGPtrayCheck, CheckValue(*m_pCheck)) &&
               WriteSetting(root, kPGPtrayPath, path) &&
               WriteSetting(root, kPGPClearClipBord, CheckValue(*m_pClear));
    });
}

}  // namespace tessora
