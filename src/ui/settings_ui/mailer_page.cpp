#include "ui/settings_ui/mailer_page.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <string_view>

#include "core/app/message_layout.h"
#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/text/file_name_text.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// A path as the adapter keeps it (Shift_JIS) from the text of an edit.
std::string PathToSjis(const QString& text) {
    return QStringToSjis(text);
}

// A name the file dialog gave (the system's spelling) as the text of an edit: through the name
// boundary, so bytes the locale cannot read survive as the same escapes the rest of the
// editor uses.
QString DialogNameToText(const QString& name) {
    return SjisToQString(QtFileNameToSjis(name));
}

}  // namespace

QString FileFilterFromBars(const QString& bars) {
    const QStringList parts = bars.split(u'|');
    QStringList filters;
    // Pairs of description and pattern up to the first empty description (the closing bars).
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString pattern = parts[i + 1];
        if (description.isEmpty() || pattern.isEmpty()) {
            break;
        }
        if (pattern == u"*.*") {
            pattern = QStringLiteral(u"*");
        }
        pattern.replace(u';', u' ');
        filters.append(description + QStringLiteral(u" (") + pattern + u')');
    }
    return filters.join(QStringLiteral(u";;"));
}

CMailerPage::CMailerPage(IUserPrompts& prompts, QWidget* parent)
    : CTreeSheetPage(parent), m_prompts(prompts) {
    setObjectName(QString::number(IDD));
}

// The adapters go with the page, after the sheet has taken what it needs from the working one.
CMailerPage::~CMailerPage() = default;

void CMailerPage::CreateControls() {
    // "使用するﾒｰﾗ"
    auto* listLabel = new QLabel(T(u"使用するﾒｰﾗ"), this);
    m_pList = new QComboBox(this);
    m_pList->setObjectName(QString::number(IDC_MAILER_LIST));
    m_pList->setEditable(false);
    m_pList->setAccessibleName(listLabel->text());
    listLabel->setBuddy(m_pList);

    m_pMailerPathLabel = new QLabel(this);
    m_pMailerPathLabel->setObjectName(QString::number(IDC_MAILER_PATH_LABEL));
    m_pMailerPath = new QLineEdit(this);
    m_pMailerPath->setObjectName(QString::number(IDC_MAILER_PATH));
    m_pMailerPathLabel->setBuddy(m_pMailerPath);
    m_pMailerBrowse = new QPushButton(T(u"参照"), this);
    m_pMailerBrowse->setObjectName(QString::number(IDC_MAILER_BROWSE));
    m_pMailerBrowse->setAutoDefault(false);

    m_pExecPathLabel = new QLabel(this);
    m_pExecPathLabel->setObjectName(QString::number(IDC_EXEC_PATH_LABEL));
    m_pExecPath = new QLineEdit(this);
    m_pExecPath->setObjectName(QString::number(IDC_EXEC_PATH));
    m_pExecPathLabel->setBuddy(m_pExecPath);
    m_pExecBrowse = new QPushButton(T(u"参照"), this);
    m_pExecBrowse->setObjectName(QString::number(IDC_EXEC_BROWSE));
    m_pExecBrowse->setAutoDefault(false);

    // "ﾒｯｾｰｼﾞの文字ｺｰﾄﾞ": only the general mailer has one of its own; the list's data are the
    // stored values.
    m_pCharsetLabel = new QLabel(T(u"ﾒｯｾｰｼﾞの文字ｺｰﾄﾞ(&C)"), this);
    m_pCharsetLabel->setObjectName(QString::number(IDC_CHARSET_LABEL));
    m_pCharset = new QComboBox(this);
    m_pCharset->setObjectName(QString::number(IDC_CHARSET));
    m_pCharset->setEditable(false);
    m_pCharset->addItem(T(u"自動 (受け取ったﾌｧｲﾙに合わせる)"), QString::fromLatin1(kCharsetAuto));
    for (const char* name : {kCharsetShiftJis, kCharsetUtf8, kCharsetIso2022Jp})
        m_pCharset->addItem(QString::fromLatin1(name), QString::fromLatin1(name));
    m_pCharset->setAccessibleName(T(u"ﾒｯｾｰｼﾞの文字ｺｰﾄﾞ"));
    m_pCharsetLabel->setBuddy(m_pCharset);

    auto* grid = new QGridLayout(this);
    grid->addWidget(listLabel, 0, 0, 1, 2);
    grid->addWidget(m_pList, 1, 0, 1, 2);
    grid->addWidget(m_pMailerPathLabel, 2, 0, 1, 2);
    grid->addWidget(m_pMailerPath, 3, 0);
    grid->addWidget(m_pMailerBrowse, 3, 1);
    grid->addWidget(m_pExecPathLabel, 4, 0, 1, 2);
    grid->addWidget(m_pExecPath, 5, 0);
    grid->addWidget(m_pExecBrowse, 5, 1);
    grid->addWidget(m_pCharsetLabel, 6, 0, 1, 2);
    grid->addWidget(m_pCharset, 7, 0);
#if !defined(Q_OS_WIN)
    // Windows mailers run under Wine here; which prefix is the mailer's own setting.
    // "Wine のﾌﾟﾚﾌｨｯｸｽ (.exe のﾒｰﾗ)"
    auto* wineLabel = new QLabel(T(u"Wine のﾌﾟﾚﾌｨｯｸｽ (.exe のﾒｰﾗ)"), this);
    wineLabel->setObjectName(QString::number(IDC_WINE_PREFIX_LABEL));
    m_pWinePrefix = new QLineEdit(this);
    m_pWinePrefix->setObjectName(QString::number(IDC_WINE_PREFIX));
    m_pWinePrefix->setAccessibleName(wineLabel->text());
    // Empty: WINEPREFIX from the environment, else Wine's own default.
    m_pWinePrefix->setPlaceholderText(T(u"WINEPREFIX または ~/.wine"));
    wineLabel->setBuddy(m_pWinePrefix);
    grid->addWidget(wineLabel, 8, 0, 1, 2);
    grid->addWidget(m_pWinePrefix, 9, 0, 1, 2);
    connect(m_pWinePrefix, &QLineEdit::textEdited, this, [this] { SetModified(true); });
#endif
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(10, 1);
    // The page as it was designed: 223 x 81 dialog units.
    setMinimumSize(DialogUnits(*this, 223, 81));

    // Only the user's own edits mark the page changed, not the texts the page shows itself.
    connect(m_pMailerPath, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    connect(m_pExecPath, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    connect(m_pList, &QComboBox::activated, this, [this](int index) { OnSelChange(index); });
    connect(m_pCharset, &QComboBox::activated, this, [this] { SetModified(true); });
    connect(m_pMailerBrowse, &QPushButton::clicked, this, [this] {
        OnBrowse(m_strMailerPath,
                 m_pMailer != nullptr ? m_pMailer->GetMailerPathFilter() : nullptr);
    });
    connect(m_pExecBrowse, &QPushButton::clicked, this, [this] {
        OnBrowse(m_strExecPath, m_pMailer != nullptr ? m_pMailer->GetExecPathFilter() : nullptr);
    });
}

void CMailerPage::TakeControls() {
    if (m_pList == nullptr) {
        return;
    }
    m_strMailerPath = m_pMailerPath->text();
    m_strExecPath = m_pExecPath->text();
    if (m_pWinePrefix != nullptr) {
        m_strWinePrefix = m_pWinePrefix->text();
    }
    m_nSelected = m_pList->currentIndex();
}

void CMailerPage::ShowMembers() {
    if (m_pList == nullptr) {
        return;
    }
    m_pMailerPath->setText(m_strMailerPath);
    m_pExecPath->setText(m_strExecPath);
    if (m_pWinePrefix != nullptr) {
        m_pWinePrefix->setText(m_strWinePrefix);
    }
    m_pMailerPathLabel->setText(m_strMailerPathLabel);
    m_pExecPathLabel->setText(m_strExecPathLabel);
    m_pList->setCurrentIndex(m_nSelected);
    // The labels change with the mailer, and so do the names a screen reader gives the fields;
    // the two browse buttons say which path they look for.
    m_pMailerPath->setAccessibleName(m_strMailerPathLabel);
    m_pExecPath->setAccessibleName(m_strExecPathLabel);
    m_pMailerBrowse->setAccessibleName(T(u"参照: ") + m_strMailerPathLabel);
    m_pExecBrowse->setAccessibleName(T(u"参照: ") + m_strExecPathLabel);
}

void CMailerPage::OnInitDialog() {
    CreateControls();
    if (m_pMailer != nullptr) {
        m_strMailerPath = SjisToQString(m_pMailer->m_strMailerPath);
        m_strExecPath = SjisToQString(m_pMailer->m_strExecPath);
        m_strWinePrefix = SjisToQString(m_pMailer->m_strWinePrefix);
        m_strMailerPathLabel = SjisToQString(m_pMailer->GetMailerPathLabel());
        m_strExecPathLabel = SjisToQString(m_pMailer->GetExecPathLabel());
    }
    ShowMembers();
    ShowCharset();

    // Every kind the factory knows, in kind order: exactly the four adapters. They share the
    // services of the current adapter, so they read and write the same store.
    if (m_pMailer != nullptr) {
        const MailerServices& services = m_pMailer->GetServices();
        for (DWORD kind = 1; kind <= 100; ++kind) {
            std::unique_ptr<CMailer> mailer = CreateMailer(kind, services);
            if (mailer == nullptr) {
                continue;
            }
            mailer->LoadSettings();
            m_pList->addItem(SjisToQString(mailer->GetDisplayName()));
            m_mailers.push_back(std::move(mailer));
        }
    }

    // The entry of the current adapter's kind: the first whose text begins with its name.
    int index = -1;
    if (m_pMailer != nullptr) {
        const QString name = SjisToQString(m_pMailer->GetDisplayName());
        for (int i = 0; i < m_pList->count(); ++i) {
            if (m_pList->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
                index = i;
                break;
            }
        }
    }
    if (index >= 0) {
        m_pList->setCurrentIndex(index);
        SwitchMailer(m_mailers[static_cast<size_t>(index)].get());
    }
    ShowExecRow();
    if (m_onMailerChange && m_pMailer != nullptr) {
        m_onMailerChange(m_pMailer);
    }
}

void CMailerPage::SwitchMailer(CMailer* mailer) {
    if (mailer == nullptr) {
        return;
    }
    TakeControls();
    if (m_pMailer != nullptr) {
        m_pMailer->m_strMailerPath = PathToSjis(m_strMailerPath);
        m_pMailer->m_strExecPath = PathToSjis(m_strExecPath);
        TakeCharset(m_pMailer);
        m_pMailer->m_strWinePrefix = PathToSjis(m_strWinePrefix);
    }
    m_pMailer = mailer;
    m_strWinePrefix = SjisToQString(mailer->m_strWinePrefix);
    m_strMailerPath =
        SjisToQString(mailer->m_strMailerPath.empty() ? mailer->GetMailerExeName()
                                                      : mailer->m_strMailerPath.c_str());
    m_strMailerPathLabel = SjisToQString(mailer->GetMailerPathLabel());
    m_strExecPathLabel = SjisToQString(mailer->GetExecPathLabel());
    m_strExecPath = SjisToQString(mailer->m_strExecPath.empty() ? mailer->GetExecDefaultName()
                                                                : mailer->m_strExecPath.c_str());
    for (size_t i = 0; i < m_mailers.size(); ++i) {
        if (m_mailers[i].get() == mailer) {
            m_nSelected = static_cast<int>(i);
        }
    }
    ShowMembers();
    ShowCharset();
    ShowExecRow();
}

void CMailerPage::TakeCharset(CMailer* mailer) const {
    std::string* charset = mailer != nullptr ? mailer->MessageCharsetSetting() : nullptr;
    if (charset == nullptr || m_pCharset == nullptr || m_pCharset->currentIndex() < 0)
        return;
    *charset = m_pCharset->currentData().toString().toStdString();
}

void CMailerPage::ShowCharset() {
    const std::string* charset =
        m_pMailer != nullptr ? m_pMailer->MessageCharsetSetting() : nullptr;
    if (m_pCharset == nullptr || charset == nullptr)
        return;
    // A value the list does not know reads as "auto", as the document reads it.
    const QString value =
        QString::fromLatin1(CharsetChoiceValue(ParseCharsetChoice(*charset)));
    m_pCharset->setCurrentIndex(std::max(0, m_pCharset->findData(value)));
}

void CMailerPage::ShowExecRow() {
    if (m_pList == nullptr) {
        return;
    }
    TakeControls();
    // The filter decides, not the label: Al-Mail32 has a label and a default for its second
    // path (the account) but nothing to browse for, so its row stays hidden.
    const bool shown = m_pMailer != nullptr && m_pMailer->GetExecPathFilter() != nullptr;
    m_pExecPathLabel->setVisible(shown);
    m_pExecPath->setVisible(shown);
    m_pExecBrowse->setVisible(shown);
    const bool charset = m_pMailer != nullptr && m_pMailer->MessageCharsetSetting() != nullptr;
    m_pCharsetLabel->setVisible(charset);
    m_pCharset->setVisible(charset);
}

void CMailerPage::OnSelChange(int index) {
    TakeControls();
    if (index < 0 || index >= static_cast<int>(m_mailers.size())) {
        return;
    }
    CMailer* chosen = m_mailers[static_cast<size_t>(index)].get();
    if (chosen == m_pMailer) {
        return;
    }
    SwitchMailer(chosen);
    if (m_onMailerChange) {
        m_onMailerChange(m_pMailer);
    }
    SetModified(true);
}

void CMailerPage::OnBrowse(QString& path, const char* filter) {
    TakeControls();
    const QString chosen = m_prompts.AskOpenName(path, FileFilterFromBars(SjisToQString(filter)));
    if (chosen.isEmpty()) {
        return;
    }
    path = DialogNameToText(chosen);
    ShowMembers();
    SetModified(true);
}

bool CMailerPage::CheckPaths() {
    TakeControls();
    // A character Shift_JIS cannot hold would be stored as "?" and name another file.
    for (const QString* path : {&m_strMailerPath, &m_strExecPath, &m_strWinePrefix}) {
        if (const QString bad = SjisUnencodable(*path); !bad.isEmpty()) {
            m_prompts.ShowError(T(u"ﾊﾟｽ %1 の文字 %2 は設定に保存できません。").arg(*path, bad));
            return false;
        }
    }
    return true;
}

bool CMailerPage::OnApply() {
    if (m_pMailer == nullptr) {
        return true;
    }
    if (!CheckPaths()) {
        return false;
    }
    m_pMailer->m_strMailerPath = PathToSjis(m_strMailerPath);
    m_pMailer->m_strExecPath = PathToSjis(m_strExecPath);
    TakeCharset(m_pMailer);
    m_pMailer->m_strWinePrefix = PathToSjis(m_strWinePrefix);
    CSettingsKey root = m_pMailer->GetServices().OpenProductKey();
    if (!root.SetDWord(kMailerType.name, m_pMailer->GetType())) {
        // The store says why (another program holding the settings, a read-only file).
        m_prompts.ShowError(T(u"使用するﾒｰﾗを設定に書き込めませんでした。"),
                            StoreFailureReason(root.GetLastFailure()));
        return false;
    }
    return true;
}

}  // namespace tessora
