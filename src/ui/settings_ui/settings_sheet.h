#pragma once
/// CSettingSheet: the one place where the user changes the program's settings, a tree of
/// categories on the left (ﾒｰﾗｰ with ｱﾄﾞﾚｽ帳 and 署名 below it, then PGP, 返信, URL, その他),
/// the chosen page's caption in a line above it, OK, Cancel and Apply below.
///
/// OK and Apply run, as one unit of work on the store, OnApply() of every page shown so far
/// (the mailer page is shown at opening, so always), then store the mailer page's working
/// adapter and make a copy of it the program's current adapter. Cancel writes nothing and
/// keeps the current adapter; what an earlier Apply stored stays stored, and the sheet then
/// ends Accepted all the same, so that its opener refreshes what depends on the settings. The
/// same holds for signatures stored by the signature editor opened from the signature page.

#include <QString>

#include <optional>

#include "ui/dialogs/tree_sheet.h"
#include "ui/dialogs/url_entry_dialog.h"
#include "ui/settings_ui/mailer_page.h"
#include "ui/settings_ui/source_page_services.h"

namespace tessora {

class CMailer;
class CMailerHolder;
class IUserPrompts;

/// The folder chooser of the settings pages: the folder dialog, with the page's text taken to
/// Shift_JIS and the chosen folder back through the codec.
class CSheetFolderChooser : public IFolderChooser {
  public:
    explicit CSheetFolderChooser(IUserPrompts& prompts) : m_prompts(prompts) {}
    std::optional<QString> Choose(QWidget* parent, const QString& start) override;

  private:
    IUserPrompts& m_prompts;
};

class CSettingSheet : public CTreeSheet {
    Q_OBJECT
  public:
    enum StringId : int { IDS_CAPTION = 105 };
    /// Page order, which is also the order in the tree.
    enum PageIndex : int { kMailer = 0, kAddressBook, kSignature, kPGP, kReply, kURL, kEtc };

    /// Builds a page the first time it is shown. A page returned without a parent belongs to
    /// the sheet from then on. A page that is an ISheetMailerUser gets the working adapter
    /// before it is built and whenever the user chooses another mailer.
    using PageFactory = CTreeSheetPage* (*)(CSettingSheet& sheet);

    /// `mailers` holds the current adapter, which the mailer page starts from and the sheet
    /// replaces on OK and Apply; `prompts` runs the pages' dialogs and tells about failures.
    /// Both must outlive the sheet.
    CSettingSheet(CMailerHolder& mailers, IUserPrompts& prompts, QWidget* parent = nullptr);
    ~CSettingSheet() override;

    /// Registers a further page after those before it (under the page at index `parent`, -1
    /// for the root) and returns its index.
    int AddSettingsPage(const QString& treeText, const QString& caption, int parent,
                        PageFactory factory);

    CMailerPage m_mailerPage;

    IUserPrompts& Prompts() const { return m_prompts; }
    /// What the pages ask through: the folder chooser, the own address-book and signature
    /// editors, the URL entry dialog.
    IFolderChooser& FolderChooser() { return m_folderChooser; }
    ISourceEditors& SourceEditors() { return m_sourceEditors; }
    IUrlEntryDialog& UrlEntry() { return m_urlEntry; }
    /// The adapter the mailer page has chosen; the program's current adapter until the mailer
    /// page has been built.
    CMailer* WorkingMailer() const { return m_mailerPage.m_pMailer; }

    /// Closing: a sheet cancelled after an Apply that stored something, or after the signature
    /// editor stored its list, ends with Accepted, since the settings have changed (what
    /// ISettingsDialogFactory's callers rely on).
    void done(int result) override;

  protected:
    /// The pages' writes and the store of the working adapter in one unit of work; on a
    /// failure to make it durable the user is told, nothing is stored and the sheet stays
    /// open with its edits.
    bool ApplyPages() override;

  private:
    void OnMailerChange(CMailer* mailer);

    CMailerHolder& m_mailers;
    IUserPrompts& m_prompts;
    CSheetFolderChooser m_folderChooser;
    CSourceEditors m_sourceEditors;
    CUrlEntryDialog m_urlEntry;
    bool m_bStored = false;  // an Apply has stored the settings during this opening
};

}  // namespace tessora
