#include "ui/settings_ui/settings_sheet.h"

#include <memory>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "core/settings/settings_store.h"
#include "ui/editor/user_prompts.h"
#include "ui/dialogs/folder_chooser.h"
#include "ui/settings_ui/address_page.h"
#include "ui/settings_ui/other_page.h"
#include "ui/settings_ui/pgp_page.h"
#include "ui/settings_ui/reply_page.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/settings_ui/signature_page.h"
#include "ui/settings_ui/url_page.h"
#include "ui/text/sjis_codec.h"
#include "ui/settings_ui/sheet_mailer_user.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

CTreeSheet::Options SettingSheetOptions() {
    CTreeSheet::Options options;
    options.strTitle = T(u"Tessoraの設定");
    options.strTreeLabel = T(u"ｶﾃｺﾞﾘ");
    options.nTreeWidth = 120;
    options.bApply = true;
    options.nStartPage = CSettingSheet::kMailer;
    options.captionAlignment = Qt::AlignCenter;
    return options;
}

CTreeSheetPage* MakeAddressBookPage(CSettingSheet& sheet) {
    return new CAdrBookPage(sheet.FolderChooser(), sheet.SourceEditors(), sheet.Prompts());
}
CTreeSheetPage* MakeSignaturePage(CSettingSheet& sheet) {
    return new CSigPage(sheet.FolderChooser(), sheet.SourceEditors(), sheet.Prompts());
}
CTreeSheetPage* MakePGPPage(CSettingSheet& sheet) {
    return new CPGPPage(sheet.Prompts());
}
CTreeSheetPage* MakeReplyPage(CSettingSheet& sheet) {
    return new CReplyPage(sheet.Prompts());
}
CTreeSheetPage* MakeURLPage(CSettingSheet& sheet) {
    return new CURLPage(sheet.Prompts(), sheet.UrlEntry());
}
CTreeSheetPage* MakeEtcPage(CSettingSheet& sheet) {
    return new CEtcPage(sheet.Prompts());
}

// The pages after the mailer page, in page (and tree) order.
struct PageRow {
    const char16_t* treeText;
    const char16_t* caption;
    int parent;
    CSettingSheet::PageFactory create;
};
const PageRow kPageRows[] = {
    {u"ｱﾄﾞﾚｽ帳", u"ｱﾄﾞﾚｽ帳の設定を行います", CSettingSheet::kMailer, &MakeAddressBookPage},
    {u"署名", u"署名の設定を行います", CSettingSheet::kMailer, &MakeSignaturePage},
    {u"PGP", u"PGPの設定を行います", -1, &MakePGPPage},
    {u"返信", u"返信時の設定を行います", -1, &MakeReplyPage},
    {u"URL", u"本文に挿入するURLの登録を行います", -1, &MakeURLPage},
    {u"その他", u"その他の設定を行います", -1, &MakeEtcPage},
};

}  // namespace

std::optional<QString> CSheetFolderChooser::Choose(QWidget* parent, const QString& start) {
    const std::optional<std::string> chosen = ChooseFolder(m_prompts, QStringToSjis(start), parent);
    if (!chosen)
        return std::nullopt;
    return SjisToQString(*chosen);
}

CSettingSheet::CSettingSheet(CMailerHolder& mailers, IUserPrompts& prompts, QWidget* parent)
    : CTreeSheet(SettingSheetOptions(), parent),
      m_mailerPage(prompts, nullptr),
      m_mailers(mailers),
      m_prompts(prompts),
      m_folderChooser(prompts),
      m_sourceEditors(prompts),
      m_urlEntry(prompts) {
    setObjectName(QStringLiteral(u"CSettingSheet"));
    m_mailerPage.m_pMailer = m_mailers.Get();
    m_mailerPage.m_onMailerChange = [this](CMailer* mailer) { OnMailerChange(mailer); };

    // The mailer page is a member: built at opening, destroyed before the sheet's widgets,
    // which takes it out of the page stack.
    PageInfo mailer;
    mailer.strTreeText = T(u"ﾒｰﾗｰ");
    mailer.strCaption = T(u"使用するﾒｰﾗの設定を行います");
    mailer.nParent = -1;
    mailer.bExpanded = false;
    mailer.create = [this]() -> CTreeSheetPage* { return &m_mailerPage; };
    AddPage(std::move(mailer));

    for (const PageRow& row : kPageRows) {
        AddSettingsPage(QString::fromUtf16(row.treeText), QString::fromUtf16(row.caption),
                        row.parent, row.create);
    }
}

CSettingSheet::~CSettingSheet() = default;

int CSettingSheet::AddSettingsPage(const QString& treeText, const QString& caption, int parent,
                                   PageFactory factory) {
    PageInfo info;
    info.strTreeText = treeText;
    info.strCaption = caption;
    info.nParent = parent;
    info.bExpanded = false;
    info.create = [this, factory]() -> CTreeSheetPage* {
        CTreeSheetPage* page = factory != nullptr ? factory(*this) : nullptr;
        if (auto* user = dynamic_cast<ISheetMailerUser*>(page);
            user != nullptr && WorkingMailer() != nullptr) {
            user->SetMailer(WorkingMailer());
        }
        return page;
    };
    return AddPage(std::move(info));
}

void CSettingSheet::OnMailerChange(CMailer* mailer) {
    if (mailer == nullptr) {
        return;
    }
    for (int i = 0; i < PageCount(); ++i) {
        if (auto* user = dynamic_cast<ISheetMailerUser*>(CreatedPage(i))) {
            user->SetMailer(mailer);
        }
    }
}

bool CSettingSheet::ApplyPages() {
    // The checks that may ask the user something run before the store is held for the writes,
    // so no other program waits on the store while a message box is open.
    if (CTreeSheetPage* active = CreatedPage(ActivePage());
        active != nullptr && !active->OnKillActive()) {
        return false;
    }
    if (m_mailerPage.IsCreated() && !m_mailerPage.CheckPaths()) {
        SetActivePage(kMailer);
        return false;
    }
    CMailer* working = WorkingMailer();
    ISettingsStore* store = working != nullptr ? working->GetServices().settings : nullptr;
    // Every key opened from here on joins this session, so the pages' writes and the adapter's
    // settings are stored together or not at all.
    std::shared_ptr<ISettingsSession> session = store != nullptr ? store->BeginSession() : nullptr;
    // The pages' own units of work run inside this one: they report a refused write but leave
    // the commit to the sheet.
    const CSettingsWorkScope scope;
    if (!CTreeSheet::ApplyPages()) {
        if (session != nullptr) {
            session->Rollback();
        }
        return false;
    }
    if (working == nullptr) {
        return true;
    }
    working->SaveSettings();
    if (session != nullptr) {
        const bool stored = session->Commit();
        // Why the unit failed: the store's own account of a refused change (another program
        // holding the settings, a read-only file) or of the commit.
        const SystemError failure = stored ? SystemError() : session->LastFailure();
        const std::string error = stored ? std::string() : session->LastError();
        session.reset();
        if (!stored) {
            // Nothing was stored, so the edits stay changed and Apply stays available.
            m_mailerPage.SetModified(true);
            m_prompts.ShowError(T(u"設定を保存できませんでした。変更は保存されていません。"),
                                StoreFailureReason(failure, error));
            return false;
        }
    }
    // Only a stored choice becomes the current adapter, so the program never works with a
    // mailer the store does not name.
    m_mailers.CopyFrom(*working);
    m_bStored = true;
    return true;
}

void CSettingSheet::done(int result) {
    const bool stored = m_bStored || m_sourceEditors.SignaturesStored();
    CTreeSheet::done(result == QDialog::Rejected && stored ? int(QDialog::Accepted) : result);
}

}  // namespace tessora
