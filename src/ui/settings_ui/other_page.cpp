/*
 * Shows four stored settings as three check boxes and a folder field and writes them back
 * together. OnInitDialog builds the controls, reads the store over the defaults and connects the
 * signals last. From then on the controls themselves hold the state, with no copies in members,
 * and OnApply reads them directly. It checks the folder text before it starts the unit of work, so
 * a refused folder never reaches the store.
 */
#include "ui/settings_ui/other_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <string>

#include "core/settings/settings_schema.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/dialogs/folder_chooser.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/page_controls.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

CEtcPage::CEtcPage(IUserPrompts& prompts, QWidget* parent)
    : CTreeSheetPage(parent), m_prompts(prompts) {
    setObjectName(ControlName(IDD));
}

QString CEtcPage::TreeText() {
    return QStringLiteral("その他");
}

QString CEtcPage::Caption() {
    return QStringLiteral("その他の設定を行います");
}

void CEtcPage::OnInitDialog() {
    setMinimumSize(DialogUnits(*this, 221, 117));
    m_pSavePosition =
        MakeCheckBox(*this, IDC_SAVE_POSITION, QStringLiteral("終了時の状態を保存する"));
    m_pReserve =
        MakeCheckBox(*this, IDC_RESERVE_TEMP_PATH, QStringLiteral("一時ﾌｧｲﾙの保存場所を指定する"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(ControlName(IDC_TEMP_PATH));
    // A QLineEdit cuts text at 32767 characters by default; without that limit a long folder
    // arrives whole in OnApply(), which refuses it with a message.
    m_pPath->setMaxLength(std::numeric_limits<int>::max());
    // The check box above names what the folder is for.
    m_pPath->setAccessibleName(QStringLiteral("一時ﾌｧｲﾙの保存場所"));
    m_pBrowse = MakePushButton(*this, IDC_BROWSE, QStringLiteral("参照"));
    m_pBrowse->setAccessibleName(QStringLiteral("一時ﾌｧｲﾙの保存場所の参照"));
    m_pUndelete = MakeCheckBox(*this, IDC_UNDELETE_TEMP, QStringLiteral("一時ﾌｧｲﾙを削除しない"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addSpacing(DialogUnits(*this, 10, 1).width());
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(m_pBrowse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSavePosition);
    layout->addWidget(m_pReserve);
    layout->addLayout(pathRow);
    layout->addWidget(m_pUndelete);
    layout->addStretch(1);

    // The defaults come first because a failed read still leaves the page to be shown: values not
    // reached keep them.
    DWORD reserve = kReserveTempPath.def;
    std::string path = kTempPath.def;
    DWORD undelete = kUndeleteTemp.def;
    DWORD savePosition = kSavePosition.def;
    RunSettingsWork(m_prompts, SettingsReadFailure(), [&](CSettingsKey& root) {
        reserve = ReadSetting(root, kReserveTempPath);
        path = ReadSetting(root, kTempPath);
        undelete = ReadSetting(root, kUndeleteTemp);
        // Reading leaves a missing Position missing: only OK or Apply creates it.
        savePosition = ReadSetting(root.OpenSubKey(kPositionKey, false), kSavePosition);
        return true;
    });
    m_pReserve->setChecked(reserve != 0);
    m_pPath->setText(SjisToQString(path));
    m_pUndelete->setChecked(undelete != 0);
    m_pSavePosition->setChecked(savePosition != 0);
    UpdateControls();

    // clicked is emitted for user actions, not for setChecked, so filling the page does not mark
    // it changed.
    for (QCheckBox* box : {m_pSavePosition, m_pUndelete}) {
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    }
    connect(m_pReserve, &QCheckBox::clicked, this, [this] {
        UpdateControls();
        SetModified();
    });
    connect(m_pPath, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_pBrowse, &QPushButton::clicked, this, &CEtcPage::OnBrowse);
}

// The text stays in the disabled field, and OnApply() checks and writes it whether or not the box
// is checked.
void CEtcPage::UpdateControls() {
    const bool enable = m_pReserve->isChecked();
    m_pPath->setEnabled(enable);
    m_pBrowse->setEnabled(enable);
}

void CEtcPage::OnBrowse() {
    // Here the converted text is only the chooser's starting folder; OnApply() is what refuses a
    // name Shift_JIS cannot spell.
    const std::optional<std::string> folder =
        ChooseFolder(m_prompts, QStringToSjis(m_pPath->text()), this);
    if (!folder) {
        return;
    }
    m_pPath->setText(SjisToQString(*folder));
    // setText does not emit textEdited, so the change has to be marked here.
    SetModified();
}

bool CEtcPage::OnApply() {
    const QString what = QStringLiteral("一時ﾌｧｲﾙの保存場所");
    std::string path;
    if (!SettingTextToSjis(m_prompts, what, m_pPath->text(), &path)) {
        return false;
    }
    // The editor reads the folder into a fixed buffer and takes a longer one as the default,
    // so storing it would silently send temporary files elsewhere.
    if (path.size() >= kTempPathBufferSize) {
        // The size counts Shift_JIS bytes, not characters: ten kanji take 20. A text of
        // kTempPathBufferSize bytes is already refused, hence the limit shown is one less.
        m_prompts.ShowError(QStringLiteral("%1が長すぎます (%2 ﾊﾞｲﾄまで)。")
                                .arg(what)
                                .arg(kTempPathBufferSize - 1));
        return false;
    }
    return RunSettingsWork(m_prompts, SettingsWriteFailure(), [&](CSettingsKey& root) {
        // The first refused write ends the chain, and the false returned here makes the whole
        // apply fail.
        if (!WriteSetting(root, kReserveTempPath, CheckValue(*m_pReserve)) ||
            !WriteSetting(root, kTempPath, path) ||
            !WriteSetting(root, kUndeleteTemp, CheckValue(*m_pUndelete))) {
            return false;
        }
        // Passing true creates a missing key; IsOpen() is tested before anything is written
        // through it.
        CSettingsKey position = root.OpenSubKey(kPositionKey, true);
        return position.IsOpen() &&
               WriteSetting(position, kSavePosition, CheckValue(*m_pSavePosition));
    });
}

}  // namespace tessora
