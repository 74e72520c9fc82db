#pragma once
/// CSigPage: where the signatures come from, the editor's own signatures or the mailer's
/// files. Tree text "署名" below "ﾒｰﾗｰ", caption "署名の設定を行います". Unlike the address-book
/// page the source reaches the working adapter only on apply.

#include <QString>

#include "ui/settings_ui/mailer_source_page.h"

namespace tessora {

class CSigPage : public CMailerSourcePage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD_SIGNATURE_PAGE = 143,
        IDC_EDIT_SIGNATURES = 1066,
        IDC_MAILER_SIGNATURES = 1073,
        IDC_OWN_SIGNATURES = 1074,
    };

    static QString TreeText() { return QStringLiteral(u"署名"); }
    static QString Caption() { return QStringLiteral(u"署名の設定を行います"); }

    /// `chooser`, `editors` and `prompts` must outlive the page.
    CSigPage(IFolderChooser& chooser, ISourceEditors& editors, IUserPrompts& prompts,
             QWidget* parent = nullptr);

  protected:
    /// Runs the signature editor.
    void OnEdit() override;

  private:
    ISourceEditors& m_editors;
};

}  // namespace tessora
